// SPDX-License-Identifier: GPL-3.0-or-later
// Trends from the summary against a scan of every sample, at the pixel
// level, over crafted passes with spikes and gaps; passes and export, the
// export written whole or not at all.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "archive/archive_passes.h"
#include "archive/archive_series.h"
#include "archive/trend_query.h"
#include "archive_support.h"
#include "decode_support.h"
#include "graph/wod_channels.h"

namespace {

using namespace archive_test;

// Fills an archive with synthetic passes and checks what the trend, pass and export queries return
// from it. The fixture's fill makes the blocks from a fixed seed, numbers them with a running
// serial and remembers where the spikes and the hole are, so the tests can work out their
// expectations. Trend columns are compared with a slow scan of the same data, passes with the
// number of rows, and exports with the serials or with the bytes export_blocks delivers. The tests
// run once for each backend.
constexpr std::int64_t DAY_MS = 86'400'000;
constexpr std::int64_t START_MS = 1767225600000;  // 2026-01-01
constexpr std::int64_t DAY_EPOCH_S = 252460800;   // 1978-01-01

std::size_t field_index(const std::string& name) {
    const std::vector<std::string>& names = field_column_names();
    // An unknown name gives names.size(), one past the last field, so callers must pass a name
    // that exists in the list.
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// A good housekeeping block at time_ms (its own time stamp in whole
// seconds), channel 34's raw byte `raw` ("Temp - Pan 1") and "Power/Voltage/BCR in" `volts`.
archived_block crafted(std::int64_t time_ms, std::uint8_t raw, double volts, std::uint32_t serial) {
    archived_block block;
    block.bytes[0] = 'Q';
    // The block's own stamp is a day count from 1978 followed by the time of day. START_MS is day
    // 17532, or 0x447C, so byte 492 holds 0x7C and byte 493 holds 0x44; a pass at 15:00:17 puts
    // 15, 0 and 17 in bytes 491, 490 and 489.
    const std::int64_t since = time_ms / 1000 - DAY_EPOCH_S;
    block.bytes[492] = static_cast<std::uint8_t>((since / 86400) & 0xFF);
    block.bytes[493] = static_cast<std::uint8_t>((since / 86400) >> 8);
    block.bytes[491] = static_cast<std::uint8_t>(since % 86400 / 3600);
    block.bytes[490] = static_cast<std::uint8_t>(since % 3600 / 60);
    block.bytes[489] = static_cast<std::uint8_t>(since % 60);
    block.bytes[384 + 34] = raw;
    // Blocks 550 ms apart can fall in the same second and carry the same raw value; the serial
    // still keeps their bytes different. It is copied in host byte order and read back the same
    // way in the export test.
    std::memcpy(block.bytes.data() + 10, &serial, sizeof serial);  // no two alike
    block.station = "north";
    block.source_name = "crafted";
    block.source_block = serial;
    // Cut to whole seconds to agree with the stamp inside the block; block_time does the same for
    // the recorded spikes.
    block.time_ms = time_ms / 1000 * 1000;
    block.fields.resize(field_column_names().size());
    for (archived_field& f : block.fields) {
        f.value = NAN;
    }
    block.fields[field_index("Power/Voltage/BCR in")].value = volts;
    return block;
}

class trend_test : public ::testing::TestWithParam<backend> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(target.start(error)) << error;
        // The store can be opened only after the target has started, and fill needs the open
        // store.
        store = archive_store::open(target.location(), true);
        fill();
    }

    // Two 5-minute passes a day for four days and one 25 days on; a block
    // each 550 ms; a 3-minute hole in one pass; spikes here and there.
    void fill() {
        // A fixed seed, so every run on either backend gets the same values and the same spikes.
        std::mt19937 random(7);
        std::vector<archived_block> blocks;
        std::uint32_t serial = 0;
        std::vector<std::int64_t> pass_starts;
        for (int day = 0; day < 4; ++day) {
            // The early pass starts 61.234 s later each day, so passes do not line up with whole
            // minutes or seconds. Day 0 starts at 03:00:00, day 1 at 03:01:01.234.
            pass_starts.push_back(START_MS + day * DAY_MS + 3 * 3'600'000 + day * 61'234);
            pass_starts.push_back(START_MS + day * DAY_MS + 15 * 3'600'000 + 17'000);
        }
        pass_starts.push_back(START_MS + 29 * DAY_MS + 40'000);
        for (const std::int64_t start : pass_starts) {
            // A full pass has 546 blocks, the last 299,750 ms after the first. The pass with the
            // hole loses 327 of them and keeps 219, so the nine passes hold 8 * 546 + 219 = 4,587
            // blocks.
            for (std::int64_t t = start; t < start + 300'000; t += 550) {
                if (start == pass_starts[2] && t > start + 60'000 && t < start + 240'000) {
                    continue;  // the hole
                }
                // Ordinary samples stay within raw 120 to 139 and 28.00 to 29.98 volts, so the
                // spike values below lie well outside both ranges.
                auto raw = static_cast<std::uint8_t>(120 + static_cast<int>(random() % 20));
                double volts = 28.0 + static_cast<double>(random() % 100) / 50.0;
                // About one block in 97 becomes a spike. The raw byte and the voltage pick their
                // high or low extreme separately, so one may go up while the other goes down.
                if (random() % 97 == 0) {
                    raw = random() % 2 ? 255 : 0;
                    volts = random() % 2 ? 99.5 : -3.25;
                    spikes.push_back(block_time(t));
                }
                blocks.push_back(crafted(t, raw, volts, ++serial));
            }
            store->add_blocks(blocks);
            blocks.clear();
        }
        hole_from = pass_starts[2] + 60'000;
        hole_to = pass_starts[2] + 240'000;
    }
    static std::int64_t block_time(std::int64_t t) { return t / 1000 * 1000; }

    // Declared before store, so it is destroyed after it and the target outlives the connection to
    // it.
    archive_target target{GetParam()};
    std::unique_ptr<archive_store> store;
    std::vector<std::int64_t> spikes;
    std::int64_t hole_from = 0, hole_to = 0;
};

TEST_P(trend_test, every_column_equals_the_full_scan_with_spikes_kept_and_gaps_empty) {
    const struct {
        std::int64_t from_ms, to_ms;
        int columns;
    } views[] = {
        {START_MS - 1, START_MS + 31 * DAY_MS + 7, 2000},              // everything, unaligned ends
        {START_MS, START_MS + 30 * DAY_MS, 37},                        // columns wider than a day
        {START_MS + 12'345, START_MS + 4 * DAY_MS, 640},               // the four days
        {START_MS + DAY_MS, START_MS + DAY_MS + 4 * 3'600'000, 1000},  // one pass at ~14 s a column
        {START_MS + DAY_MS + 3 * 3'600'000, START_MS + DAY_MS + 3 * 3'600'000 + 600'000, 700},
    };
    // The first channel comes from a raw byte of the block, the second from a decoded field value,
    // so both kinds of series are compared.
    for (const char* channel : {"Temp - Pan 1", "Power/Voltage/BCR in"}) {
        trend_request request;
        ASSERT_TRUE(resolve_trend_series(*store, channel, request));
        for (const auto& view : views) {
            SCOPED_TRACE(std::string(channel) + " over " + std::to_string(view.columns));
            request.from_ms = view.from_ms;
            request.to_ms = view.to_ms;
            const std::vector<trend_column> fast = trend_columns(*store, request, view.columns);
            const std::vector<trend_column> full =
                trend_columns_by_scan(*store, request, view.columns);
            ASSERT_EQ(fast.size(), full.size());
            for (std::size_t i = 0; i < fast.size(); ++i) {
                ASSERT_EQ(fast[i].samples, full[i].samples) << i;
                // A column without samples has no range to compare. Where there are samples, low
                // and high must match exactly, with no tolerance.
                if (full[i].samples > 0) {
                    ASSERT_EQ(fast[i].low, full[i].low) << i;
                    ASSERT_EQ(fast[i].high, full[i].high) << i;
                }
            }
        }
    }
    // Every spike stands out in its column of the whole view; the hole is empty.
    trend_request request;
    ASSERT_TRUE(resolve_trend_series(*store, "Temp - Pan 1", request));
    request.from_ms = START_MS + 2 * DAY_MS;
    request.to_ms = START_MS + 3 * DAY_MS;
    const std::vector<trend_column> day = trend_columns(*store, request, 1440);
    // Trends hold converted values, so the raw extremes 255 and 0 go through the channel's
    // conversion before they are compared.
    const double high = wod_channels[19].convert(255);
    int spikes_seen = 0;
    for (const std::int64_t spike : spikes) {
        // The span excludes its end: a spike exactly at to_ms would give index 1440, one past the
        // last column.
        if (spike < request.from_ms || spike >= request.to_ms) {
            continue;
        }
        // A day over 1440 columns makes each one 60,000 ms wide, so a spike at 03:02:40 falls in
        // column 182.
        const auto column = static_cast<std::size_t>((spike - request.from_ms) / 60'000);
        EXPECT_TRUE(day[column].high == high || day[column].low == wod_channels[19].convert(0));
        ++spikes_seen;
    }
    // Guards against a day without spikes, where the loop above would check nothing.
    EXPECT_GT(spikes_seen, 0);
    for (const trend_column& c : day) {
        if (c.start_ms >= hole_from && c.end_ms <= hole_to) {
            EXPECT_EQ(c.samples, 0) << c.start_ms;
        }
    }
}

TEST_P(trend_test, passes_and_export_give_back_the_stored_blocks) {
    std::vector<archive_pass> passes;
    list_passes(*store, START_MS, START_MS + 40 * DAY_MS, std::nullopt,
                [&](const archive_pass& p) { passes.push_back(p); });
    // Eight daily passes and the late one. The three-minute hole must not split its pass in two,
    // or there would be ten.
    ASSERT_EQ(passes.size(), 9u);
    EXPECT_EQ(passes[0].station, "north");
    EXPECT_EQ(passes[0].failed, 0u);
    // The last block comes 299,750 ms after the first and its time is cut to 299,000, hence the
    // tolerance of a second.
    EXPECT_NEAR(static_cast<double>(passes[0].end_ms - passes[0].start_ms), 300'000.0, 1000.0);
    std::uint64_t total = 0;
    for (const archive_pass& p : passes) {
        total += p.blocks;
    }
    EXPECT_EQ(static_cast<std::int64_t>(total), target.count("SELECT count(*) FROM block"));
    // One day's blocks, in time order, exactly as stored.
    std::vector<std::vector<std::uint8_t>> exported;
    export_blocks(*store, START_MS + DAY_MS, START_MS + 2 * DAY_MS, std::nullopt,
                  [&](const std::vector<std::uint8_t>& bytes) { exported.push_back(bytes); });
    // Passes 2 and 3 are the two of 2026-01-02, the first of them the one with the hole: 219 + 546
    // = 765 blocks.
    EXPECT_EQ(exported.size(), passes[2].blocks + passes[3].blocks);
    for (std::size_t i = 1; i < exported.size(); ++i) {
        std::uint32_t before = 0, after = 0;
        std::memcpy(&before, exported[i - 1].data() + 10, 4);
        std::memcpy(&after, exported[i].data() + 10, 4);
        // Skipped blocks take no serial, so the numbers run on by one across the hole and from one
        // pass to the next. This also checks the order of blocks that share a second, which their
        // times cannot show.
        ASSERT_EQ(after, before + 1) << i;
    }
}

// The export replaces an older file whole and leaves nothing beside it; one
// it cannot write is one line, with nothing left behind.
TEST_P(trend_test, an_export_is_written_whole_or_not_at_all) {
    using decode_test::read_file;
    using decode_test::run_program;
    // A directory of its own, so the entry counts below see only what the exports leave behind.
    const std::filesystem::path directory = std::filesystem::path(target.directory()) / "out";
    std::filesystem::create_directory(directory);
    const std::string out = (directory / "DAY.DAT").string();
    // Old content of 3,584 bytes; any of it left in the file would break the byte comparison
    // below.
    decode_test::write_file(out, std::string(7 * 512, 'x'));
    // These dates are START_MS plus one and plus two days, the span passed to export_blocks below
    // for the expected bytes.
    const std::vector<std::string> span = {"--from", "2026-01-02", "--to", "2026-01-03"};
    std::vector<std::string> args = {"--archive", target.location(), "--export", out};
    args.insert(args.end(), span.begin(), span.end());
    const decode_test::program_result run = run_program("zanvik-decode", args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::vector<std::uint8_t>> expected;
    export_blocks(*store, START_MS + DAY_MS, START_MS + 2 * DAY_MS, std::nullopt,
                  [&](const std::vector<std::uint8_t>& bytes) { expected.push_back(bytes); });
    ASSERT_FALSE(expected.empty());
    std::string joined;
    for (const std::vector<std::uint8_t>& bytes : expected) {
        joined.append(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(read_file(out), joined);
    EXPECT_EQ(run.out, out + ": " + std::to_string(expected.size()) + " blocks\n");
    // Counts the directory's entries: only DAY.DAT may be there, and a leftover temporary file
    // would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                            std::filesystem::directory_iterator()),
              1);

    // The directory "missing" is never created, so the output file cannot be opened.
    const std::string nowhere = (directory / "missing" / "DAY.DAT").string();
    args = {"--archive", target.location(), "--export", nowhere};
    args.insert(args.end(), span.begin(), span.end());
    const decode_test::program_result refused = run_program("zanvik-decode", args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("cannot write " + nowhere + ": No such file or directory"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    // Still only the first export: the refused run made neither the missing directory nor a
    // partial file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                            std::filesystem::directory_iterator()),
              1);
}

INSTANTIATE_TEST_SUITE_P(on, trend_test, ::testing::Values(backend::sqlite, backend::postgres),
                         [](const auto& info) { return backend_name(info.param); });

}  // namespace
