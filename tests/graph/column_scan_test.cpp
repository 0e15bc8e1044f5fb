// SPDX-License-Identifier: GPL-3.0-or-later
// The column scan of a long curve's paint answers as the loop that asks
// sample by sample would: the same stop and the same greatest and least
// byte, whatever the samples around the column hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "graph/column_scan.h"

namespace {

// Compares scan_column_bytes with a plain loop over the same samples. column_of builds a run that
// mostly belongs to a pixel column, followed by samples meant to end it; scanned and one_by_one
// each reduce that run to a scan_answer, and the two must be equal. The cases vary the column, the
// boundary orbit, the run length and the starting sample. A last test covers the empty run, where
// no sample is read.
struct scan_answer {
    // An index from the start of the vector, not from first, so the pointer result and the loop
    // counter can be compared.
    std::ptrdiff_t stop;
    std::uint16_t most, least;
    bool operator==(const scan_answer&) const = default;
};

scan_answer one_by_one(const std::vector<graph_sample>& samples, std::size_t first,
                       const x_pixels::pixel_span& column, std::uint16_t boundary) {
    // 0 and 255 are the neutral starts for a maximum and a minimum of bytes; scanned starts from
    // the same pair, so a column with no sample still compares equal.
    scan_answer a{static_cast<std::ptrdiff_t>(first), 0, 255};
    for (std::size_t i = first; i < samples.size(); ++i, ++a.stop) {
        const graph_sample& s = samples[i];
        // Subtracting as unsigned wraps instead of overflowing. With origin 2147483000, a sample
        // at distance 650 is stored as a negative x, and the subtraction still gives 650.
        const auto distance = static_cast<std::int32_t>(static_cast<std::uint32_t>(s.x) -
                                                        static_cast<std::uint32_t>(column.origin));
        // The column includes from and excludes until. The first sample that fails a test ends the
        // scan before its byte is counted, even if later samples would fit again.
        if (distance < column.from || distance >= column.until || s.orbit > boundary ||
            s.raw >= 256) {
            break;
        }
        a.most = std::max(a.most, s.raw);
        a.least = std::min(a.least, s.raw);
    }
    return a;
}

scan_answer scanned(const std::vector<graph_sample>& samples, std::size_t first,
                    const x_pixels::pixel_span& column, std::uint16_t boundary) {
    scan_answer a{0, 0, 255};
    const graph_sample* stop = scan_column_bytes(
        samples.data() + first, samples.data() + samples.size(), column, boundary, a.most, a.least);
    a.stop = stop - samples.data();
    return a;
}

// A column's samples followed by ones that end it in one way or another;
// the bytes between the fields hold whatever memory held.
std::vector<graph_sample> column_of(std::mt19937& random, const x_pixels::pixel_span& column,
                                    std::uint16_t boundary, std::size_t length) {
    // The 8 extra samples are the ones altered below to end the column.
    std::vector<graph_sample> samples(length + 8);
    std::memset(static_cast<void*>(samples.data()), 0xA5, samples.size() * sizeof(graph_sample));
    // The distribution includes both ends, hence until - 1. An empty column would give it a
    // reversed range, so the caller must not pass one.
    std::uniform_int_distribution<std::int64_t> inside(column.from, column.until - 1);
    std::uniform_int_distribution<int> byte(0, 255), roll(0, 9);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        graph_sample& s = samples[i];
        std::int64_t distance = inside(random);
        // One sample in ten lies an orbit earlier, which still belongs. With boundary 0 the
        // subtraction wraps to 65535 and ends the column early; both scans must agree on that too.
        s.orbit = static_cast<std::uint16_t>(boundary - (roll(random) == 0 ? 1 : 0));
        s.ma = static_cast<std::uint16_t>(byte(random));
        s.raw = static_cast<std::uint16_t>(byte(random));
        if (i >= length) {  // what ends the column
            switch (roll(random) % 5) {
                case 0:
                    distance = column.until;
                    break;
                case 1:
                    distance = column.from - 1;
                    break;
                case 2:
                    // For boundary 65535 this wraps to 0 and does not end the column, which is why
                    // several such samples follow the run.
                    s.orbit = static_cast<std::uint16_t>(boundary + 1);
                    break;
                case 3:
                    s.raw = static_cast<std::uint16_t>(256 + byte(random));
                    break;
                default:
                    // Half the 32-bit range below from, so the signed distance lies far from the
                    // column.
                    distance = column.from - (std::int64_t{1} << 31);
                    break;
            }
        }
        // Keeps the low 32 bits of the sum. In the column 2^40 wide, many distances therefore come
        // back negative and fall outside it.
        s.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(column.origin) +
                                        static_cast<std::uint32_t>(distance));
    }
    return samples;
}

TEST(column_scan, stops_and_bytes_are_those_of_the_sample_by_sample_loop) {
    // Held in 64 bits so that MAX + 60 in the table below does not overflow.
    constexpr std::int64_t MAX = std::numeric_limits<std::int32_t>::max();
    const struct {
        x_pixels::pixel_span column;
        std::uint16_t boundary;
    } cases[] = {
        {{0, 0, 1}, 1200},                     // one step a pixel
        {{1767225600, 4200, 4260}, 7},         // time stamps, a minute a pixel
        {{-5, 120, 180}, 0},                   // the origin before zero
        {{2147483000, 600, 700}, 65534},       // distances that wrap past 2^31
        {{0, MAX - 40, MAX + 60}, 65535},      // a column that runs past 2^31
        {{123, 0, std::int64_t{1} << 40}, 3},  // a column wider than any distance
        {{0, 1000, 1000}, 9},                  // an empty column: nothing joins
    };
    std::mt19937 random(31);
    for (const auto& c : cases) {
        // The lengths lie on and to either side of 4, 8 and 64, where a scan that works in groups
        // would change over to its remainder.
        for (std::size_t length : {0, 1, 3, 4, 5, 7, 8, 9, 16, 63, 64, 65, 200}) {
            for (int round = 0; round < 40; ++round) {
                std::vector<graph_sample> samples;
                if (c.column.until > c.column.from) {
                    samples = column_of(random, c.column, c.boundary, length);
                } else {
                    // Each sample sits exactly at from, here distance 1000; until is 1000 as well,
                    // so even the first one must be refused.
                    graph_sample at_from;
                    at_from.x = static_cast<std::int32_t>(c.column.origin + c.column.from);
                    samples.assign(length + 8, at_from);
                }
                // Starting at the second sample also checks a run that does not begin at the start
                // of the vector.
                for (std::size_t first : {std::size_t{0}, std::size_t{1}}) {
                    ASSERT_EQ(scanned(samples, first, c.column, c.boundary),
                              one_by_one(samples, first, c.column, c.boundary))
                        << c.column.origin << " " << c.column.from << " " << length << " " << round
                        << " " << first;
                }
            }
        }
    }
}

TEST(column_scan, a_run_of_no_samples_leaves_the_bytes_as_they_were) {
    // Values other than 0 and 255, so that a scan which reset its outputs would show.
    std::uint16_t most = 17, least = 40;
    const graph_sample none{};
    EXPECT_EQ(scan_column_bytes(&none, &none, {0, 0, 1}, 0, most, least), &none);
    EXPECT_EQ(most, 17);
    EXPECT_EQ(least, 40);
}

}  // namespace
