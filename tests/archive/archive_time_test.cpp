// SPDX-License-Identifier: GPL-3.0-or-later
// Times on the archive's command line, and the times given to blocks that
// carry none.
#include <gtest/gtest.h>

#include "archive/archive_time.h"
#include "archive/block_clock.h"

namespace {

// A fixed present, so that the spans back from now have answers known beforehand.
constexpr std::int64_t NOW = 1767225600000;  // 2026-01-01T00:00:00Z

TEST(archive_time, iso_times_and_spans_back_from_now) {
    // An expected nullopt means the text must be refused. For 12:30 the offset is 12 * 3600 + 30 *
    // 60 = 45,000 seconds, or 45,000,000 ms.
    const struct {
        const char* text;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"2026-01-01", NOW},
        {"2026-01-01T00:00:01Z", NOW + 1000},
        {"2026-01-01T12:30", NOW + 45'000'000},
        {"2026-01-01 12:30:05.250", NOW + 45'005'250},
        {"2025-12-31T23:59:59Z", NOW - 1000},
        {"-30d", NOW - 30 * 86'400'000LL},
        {"-12h", NOW - 12 * 3'600'000LL},
        {"-90m", NOW - 90 * 60'000LL},
        {"-2w", NOW - 14 * 86'400'000LL},
        {"now", NOW},
        {"2026-02-30", std::nullopt},
        {"2026-01-01T24:00", std::nullopt},
        {"2026-1-1", std::nullopt},
        {"-30", std::nullopt},
        {"-d", std::nullopt},
        {"30d", std::nullopt},
        {"2026-01-01Tnoon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_archive_time(c.text, NOW), c.ms) << c.text;
    }
    EXPECT_EQ(format_archive_time(NOW + 45'005'250), "2026-01-01T12:30:05.250Z");
    EXPECT_EQ(format_archive_time(NOW - 1000), "2025-12-31T23:59:59Z");
}

// Writes the time as days since 1978 in two bytes, low one first, then hours, minutes and seconds
// in bytes of their own. NOW is day 17532, 0x447C, so byte 492 is 0x7C and byte 493 is 0x44.
archived_block housekeeping_at(std::int64_t seconds_since_1970, bool failed = false) {
    archived_block block;
    // The top bit marks a failed CRC, turning 'Q' from 0x51 into 0xD1.
    block.bytes[0] = static_cast<std::uint8_t>(failed ? 'Q' | 0x80 : 'Q');
    const std::int64_t since_1978 = seconds_since_1970 - 252460800;
    const std::int64_t day = since_1978 / 86400;
    const std::int64_t rest = since_1978 % 86400;
    block.bytes[492] = static_cast<std::uint8_t>(day & 0xFF);
    block.bytes[493] = static_cast<std::uint8_t>(day >> 8);
    block.bytes[491] = static_cast<std::uint8_t>(rest / 3600);
    block.bytes[490] = static_cast<std::uint8_t>(rest / 60 % 60);
    block.bytes[489] = static_cast<std::uint8_t>(rest % 60);
    return block;
}

archived_block text_block() {
    archived_block block;
    block.bytes[0] = 'L';
    return block;
}

// Text, text, Q at T, text, failed Q, text: the first two count back from
// T, the rest forward, 550 ms a block.
TEST(block_clock, blocks_without_a_time_of_their_own_count_from_the_nearest_good_housekeeping) {
    const std::int64_t t = NOW / 1000;
    block_clock clock;
    std::vector<archived_block> timed;
    clock.add(text_block(), timed);
    clock.add(text_block(), timed);
    // Nothing comes out yet: the two blocks wait for a time to count back from.
    EXPECT_TRUE(timed.empty());
    clock.add(housekeeping_at(t), timed);
    clock.add(text_block(), timed);
    // Its own time is 99 seconds on, so believing it would show at once: the block is expected at
    // NOW + 1100 ms, two places after the good one.
    clock.add(housekeeping_at(t + 99, true), timed);
    clock.add(text_block(), timed);
    // The fallback of 0 must have no effect here, since a good housekeeping block was seen.
    clock.finish(0, timed);
    const std::int64_t expected[] = {NOW - 1100, NOW - 550, NOW, NOW + 550, NOW + 1100, NOW + 1650};
    ASSERT_EQ(timed.size(), 6u);
    for (std::size_t i = 0; i < timed.size(); ++i) {
        EXPECT_EQ(timed[i].time_ms, expected[i]) << i;
        // Only index 2 carries its own time; the failed housekeeping block counts as derived.
        EXPECT_EQ(timed[i].time_derived, i != 2) << i;
    }
}

TEST(block_clock, a_stream_without_housekeeping_counts_back_from_its_fallback) {
    block_clock clock;
    std::vector<archived_block> timed;
    for (int i = 0; i < 3; ++i) {
        clock.add(text_block(), timed);
    }
    // The last block takes the fallback itself, and the first lies two steps of 550 ms before it.
    clock.finish(NOW, timed);
    ASSERT_EQ(timed.size(), 3u);
    EXPECT_EQ(timed[0].time_ms, NOW - 1100);
    EXPECT_EQ(timed[2].time_ms, NOW);
}

}  // namespace
