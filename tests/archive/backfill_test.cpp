// SPDX-License-Identifier: GPL-3.0-or-later
// Back-filling logs into the archive, on SQLite and on a PostgreSQL server
// of the test's own: each block stored once however often a log is given,
// a grown log adding only its new blocks, two stations' copies both kept
// with the good one marked best, a killed back-fill leaving an archive that
// opens and continues, archives of other schema versions, and a summary
// whose coarser levels hold what their five-minute buckets hold.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "archive/archive_schema.h"
#include "archive/summary_levels.h"
#include "archive_support.h"
#include "common/block.h"
#include "decode_support.h"

namespace {

using namespace archive_test;
using namespace decode_test;

// Each test runs once for each backend, on a target of its own that goes away with the fixture.
class backfill_test : public ::testing::TestWithParam<backend> {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // database.
        ASSERT_TRUE(target.start(error)) << error;
    }
    std::string path(const std::string& name) const { return target.directory() + "/" + name; }
    // Runs the real program as a process, so the tests see what a user sees: exit status, output
    // and what is left in the archive.
    program_result fill(const std::vector<std::string>& files,
                        const std::string& station = "north") {
        std::vector<std::string> args = {"--archive", target.location(), "--station", station};
        args.insert(args.end(), files.begin(), files.end());
        return run_program("zanvik-decode", args);
    }

    archive_target target{GetParam()};
};

// The exact line expected for one log; blocks is the sum of added and known.
std::string blocks_line(const std::string& file, int blocks, int added, int known) {
    return file + ": " + std::to_string(blocks) + " blocks, " + std::to_string(added) + " new, " +
           std::to_string(known) + " already archived\n";
}

TEST_P(backfill_test, each_block_is_stored_once_and_a_grown_log_adds_only_its_new_blocks) {
    const std::string full = read_file(modem_log(target.directory(), 400, {"--flip-every", "9"}));
    const std::string log = path("T.DAT");
    // Only the first 300 of the 400 blocks, as if the log were still being written.
    write_file(log, full.substr(0, 300 * DATA_BLOCK_SIZE));
    // New log, same log again, grown log, same again. The added counts, 300 + 0 + 100 + 0, make
    // the 400 blocks expected in the archive.
    const struct {
        int blocks, added, known;
        bool grow;
    } steps[] = {
        {300, 300, 0, false}, {300, 0, 300, false}, {400, 100, 300, true}, {400, 0, 400, false}};
    for (const auto& step : steps) {
        if (step.grow) {
            write_file(log, full);
        }
        const program_result run = fill({log});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, blocks_line(log, step.blocks, step.added, step.known));
    }
    EXPECT_EQ(target.count("SELECT count(*) FROM block"), 400);
    EXPECT_EQ(target.count("SELECT count(DISTINCT source_block) FROM block"), 400);
    // With one station each block has a single copy, which must be the best even where its CRC
    // failed.
    EXPECT_EQ(target.count("SELECT count(*) FROM block WHERE best = 0"), 0);
    // Every block as logged, with its CRC result.
    const std::unique_ptr<sql_connection> db = target.connect();
    const std::unique_ptr<sql_statement> rows =
        db->prepare("SELECT source_block, crc_ok, bytes FROM block ORDER BY source_block");
    int failed = 0;
    while (rows->step()) {
        // source_block counts from 1, so block n starts at byte (n - 1) * DATA_BLOCK_SIZE of the
        // log.
        const auto n = static_cast<std::size_t>(rows->column_int(0));
        const std::vector<std::uint8_t> bytes = rows->column_blob(2);
        ASSERT_EQ(bytes.size(), DATA_BLOCK_SIZE);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                  full.substr((n - 1) * DATA_BLOCK_SIZE, DATA_BLOCK_SIZE));
        // The stored bytes keep the flag in the first byte, and crc_ok must say the opposite of
        // it.
        EXPECT_EQ(rows->column_int(1) == 0, (bytes[0] & BAD_CRC_FLAG) != 0);
        failed += rows->column_int(1) == 0 ? 1 : 0;
    }
    // Without a failed block the comparison above would have been tried one way only.
    EXPECT_GT(failed, 0);
    // Every housekeeping block has its values, every text block its text.
    EXPECT_EQ(target.count("SELECT count(*) FROM block WHERE type = 'Q'"),
              target.count("SELECT count(*) FROM housekeeping"));
    EXPECT_EQ(target.count("SELECT count(*) FROM block WHERE type IN ('K','L','M','N','Y')"),
              target.count("SELECT count(*) FROM text_block"));
    EXPECT_GT(target.count("SELECT count(*) FROM wod_set"), 0);
}

TEST_P(backfill_test, housekeeping_times_are_carried_and_the_others_derived_from_their_place) {
    const std::string log = modem_log(target.directory(), 40);
    ASSERT_EQ(fill({log}).status, 0);
    const std::unique_ptr<sql_connection> db = target.connect();
    // The order matters: the loop carries the last housekeeping block forward as the anchor for
    // the blocks after it.
    const std::unique_ptr<sql_statement> rows = db->prepare(
        "SELECT source_block, time_ms, time_derived, type FROM block ORDER BY source_block");
    // -1 means no housekeeping block so far; blocks before the first one are read but their times
    // are not checked.
    std::int64_t anchor_ms = -1;
    std::int64_t anchor_block = 0;
    while (rows->step()) {
        const std::int64_t number = rows->column_int(0);
        const std::int64_t time_ms = rows->column_int(1);
        if (rows->column_text(3) == "Q") {
            EXPECT_EQ(rows->column_int(2), 0);
            // Housekeeping carries whole seconds, so a remainder would mean that the time was
            // derived. The lower bound below is the start of 2026.
            EXPECT_EQ(time_ms % 1000, 0);
            EXPECT_GE(time_ms, 1767225600000);
            anchor_ms = time_ms;
            anchor_block = number;
        } else if (anchor_ms >= 0) {
            EXPECT_EQ(rows->column_int(2), 1);
            // For example, the third block after the anchor lies 3 * 550 = 1650 ms later.
            EXPECT_EQ(time_ms, anchor_ms + 550 * (number - anchor_block)) << number;
        }
    }
}

// North hears blocks 1-60 and south 31-90 of one pass; each damages blocks
// the other heard good, and south alone hears a damaged block 75.
TEST_P(backfill_test, two_stations_keep_both_copies_and_the_good_one_is_marked_best) {
    // Both stations' logs are cut from the same bytes, so an undamaged block is identical in the
    // two.
    const std::string pass = read_file(modem_log(target.directory(), 90));
    // Takes the block's number in the pass, counted from 1, not its place in a station's log.
    auto block = [&](int n) {
        return pass.substr(static_cast<std::size_t>(n - 1) * DATA_BLOCK_SIZE, DATA_BLOCK_SIZE);
    };
    // Sets the failed-CRC flag and also changes a byte further in, so the copy differs from the
    // good one in its contents as well.
    auto damaged = [&](int n) {
        std::string b = block(n);
        b[0] = static_cast<char>(b[0] | BAD_CRC_FLAG);
        b[300] = static_cast<char>(b[300] ^ 0x21);
        return b;
    };
    std::string north, south;
    for (int n = 1; n <= 60; ++n) {
        // South hears 40 and 41 good.
        north += (n == 40 || n == 41) ? damaged(n) : block(n);
    }
    for (int n = 31; n <= 90; ++n) {
        // North hears 35 and 46 good, while 75 lies beyond the end of north's log.
        south += (n == 35 || n == 46 || n == 75) ? damaged(n) : block(n);
    }
    write_file(path("north.DAT"), north);
    write_file(path("south.DAT"), south);
    // The order tries both cases: south's good 40 and 41 must take the mark from copies already
    // stored, and south's damaged 35 and 46 must not take it from north's good ones.
    ASSERT_EQ(fill({path("north.DAT")}, "north").status, 0);
    ASSERT_EQ(fill({path("south.DAT")}, "south").status, 0);

    // 60 blocks from each station; the 30 heard by both, 31 to 60, are stored twice, which leaves
    // 90 different blocks.
    EXPECT_EQ(target.count("SELECT count(*) FROM block"), 120);
    // One best copy for each of the 90 blocks, good wherever a station heard it good.
    EXPECT_EQ(target.count("SELECT count(*) FROM block WHERE best = 1"), 90);
    // The one failed block still marked best is 75, of which no good copy exists.
    EXPECT_EQ(target.count("SELECT count(*) FROM block WHERE best = 1 AND crc_ok = 0"), 1);
    // source_block is the place in the station's own log, and south's log starts at block 31 of
    // the pass, so block 75 is its number 45.
    EXPECT_EQ(target.count("SELECT source_block FROM block JOIN station ON station.id = "
                           "block.station WHERE best = 1 AND crc_ok = 0 AND name = 'south'"),
              75 - 30);
    // The damaged copies that have a good counterpart, in each station's own numbering: south's 35
    // and 46 are 5 and 16 in its log.
    for (const auto& [station, number] :
         {std::pair{"north", 40}, {"north", 41}, {"south", 35 - 30}, {"south", 46 - 30}}) {
        EXPECT_EQ(target.count(std::string("SELECT best FROM block JOIN station ON station.id = "
                                           "block.station WHERE name = '") +
                               station + "' AND source_block = " + std::to_string(number)),
                  0)
            << station << " " << number;
    }
}

TEST_P(backfill_test, a_killed_backfill_leaves_an_archive_that_opens_and_continues) {
    // Long enough to be killed in the middle: several of the back-fill's batches of blocks, so
    // that the first commit leaves most of the log still to store.
    const int blocks = 30000;
    const std::string log = modem_log(target.directory(), blocks);
    running_program filling =
        start_program("zanvik-decode", {"--archive", target.location(), "--station", "north", log});
    // Killed in the middle, once a transaction or two is in.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::int64_t stored = 0;
    while (stored <= 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The program may not have made the database or its tables yet, so an error here means
        // only that it is too early, and the loop asks again.
        try {
            stored = target.count("SELECT count(*) FROM block");
        } catch (const sql_error&) {
            stored = 0;  // not made yet
        }
    }
    ::kill(filling.pid, SIGKILL);
    // Waits until the process is gone, so that it no longer writes while the archive is examined.
    wait_program(filling);
    ASSERT_GT(stored, 0);

    // The integrity check is an SQLite command, so it is left out for PostgreSQL.
    if (GetParam() == backend::sqlite) {
        const std::unique_ptr<sql_connection> db = target.connect();
        const std::unique_ptr<sql_statement> check = db->prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check->step());
        EXPECT_EQ(check->column_text(0), "ok");
    }
    // Counted again, because further batches may have been committed between the last poll and the
    // kill.
    const std::int64_t kept = target.count("SELECT count(*) FROM block");
    ASSERT_GE(kept, stored);
    // If the whole log had been stored, the second run would have nothing to continue, and the
    // test would prove nothing.
    ASSERT_LT(kept, blocks) << "the back-fill ended before it was killed";
    // Committed batches are whole: every housekeeping block kept has its values.
    EXPECT_EQ(target.count("SELECT count(*) FROM block WHERE type = 'Q'"),
              target.count("SELECT count(*) FROM housekeeping"));

    // The second run must find exactly the kept blocks. With 10,000 kept it would report 20,000
    // new and 10,000 already archived.
    const program_result again = fill({log});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out,
              blocks_line(log, blocks, blocks - static_cast<int>(kept), static_cast<int>(kept)));
    EXPECT_EQ(target.count("SELECT count(*) FROM block"), blocks);
}

// Stations starting together against one empty database: one of them
// makes the tables, the others find them made, and every block is stored.
TEST_P(backfill_test, writers_starting_at_once_on_an_empty_database_all_store_their_blocks) {
    // Every writer stores the same log under its own station name, so no copy counts as already
    // archived and the total is 6 * 20 = 120 blocks.
    constexpr int WRITERS = 6;
    const std::string log = modem_log(target.directory(), 20);
    std::vector<running_program> writers;
    // Each writer gets an error file of its own, so a failure can be shown with the messages of
    // the process that failed.
    const std::string err_base = path("writer");
    // All are started before the first is waited for; waiting inside this loop would run them one
    // after another and lose the contest for the empty database.
    for (int i = 0; i < WRITERS; ++i) {
        writers.push_back(start_program(
            "zanvik-decode",
            {"--archive", target.location(), "--station", "station" + std::to_string(i), log}, {},
            err_base + std::to_string(i) + ".err"));
    }
    for (int i = 0; i < WRITERS; ++i) {
        EXPECT_EQ(wait_program(writers[static_cast<std::size_t>(i)]), 0)
            << read_file(err_base + std::to_string(i) + ".err");
    }
    // A second row would mean that two writers had both set up the schema.
    EXPECT_EQ(target.count("SELECT count(*) FROM archive_version"), 1);
    EXPECT_EQ(target.count("SELECT version FROM archive_version"), ARCHIVE_SCHEMA_VERSION);
    EXPECT_EQ(target.count("SELECT count(*) FROM station"), WRITERS);
    EXPECT_EQ(target.count("SELECT count(*) FROM block"), WRITERS * 20);
    // Equal counts mean that no field name was entered twice by writers filling the table
    // together.
    EXPECT_EQ(target.count("SELECT count(*) FROM field"),
              target.count("SELECT count(DISTINCT name) FROM field"));
}

TEST_P(backfill_test, an_archive_of_a_newer_program_is_refused_with_its_version_named) {
    const std::string log = modem_log(target.directory(), 10);
    ASSERT_EQ(fill({log}).status, 0);
    // Has to stay above ARCHIVE_SCHEMA_VERSION: should the schema reach this number, the archive
    // would no longer count as newer.
    target.connect()->execute("UPDATE archive_version SET version = 7");
    const program_result run = fill({log});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("schema version 7, made by a newer program"), std::string::npos)
        << run.err;
    // One newline means that the refusal is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The refused run must leave the version as it found it.
    EXPECT_EQ(target.count("SELECT version FROM archive_version"), 7);
}

// Each row above level 0 is the minimum, maximum and count of the rows of
// level 0 inside its bucket, also where a later back-fill (another
// transaction) added to buckets stored before.
TEST_P(backfill_test, each_coarser_summary_bucket_holds_what_its_five_minute_buckets_hold) {
    const std::string full = read_file(modem_log(target.directory(), 2400, {"--flip-every", "5"}));
    const std::string log = path("T.DAT");
    // Stored in two runs, 1300 blocks and then the other 1100, so the second run has to merge into
    // summary rows the first one left.
    write_file(log, full.substr(0, 1300 * DATA_BLOCK_SIZE));
    ASSERT_EQ(fill({log}).status, 0);
    write_file(log, full);
    ASSERT_EQ(fill({log}).out, blocks_line(log, 2400, 1100, 1300));

    struct extent {
        // The infinities are neutral for minimum and maximum, so the first row merged into a fresh
        // extent sets both.
        double low = INFINITY, high = -INFINITY;
        std::int64_t samples = 0;
        // Exact comparison of doubles is right here, as minimum and maximum pick one of the stored
        // values and do no arithmetic on it.
        bool operator==(const extent&) const = default;
    };
    using key = std::tuple<std::int64_t, int, std::int64_t, std::int64_t>;  // series, level, ...
    // The key's last two parts are bucket and station, so stations are never merged with each
    // other.
    std::map<key, extent> stored, expected;
    const std::unique_ptr<sql_connection> db = target.connect();
    const std::unique_ptr<sql_statement> rows =
        db->prepare("SELECT series, level, bucket, station, low, high, samples FROM summary");
    // One pass fills both maps, in whatever order the rows come: each row goes into stored, and a
    // row of level 0 is also merged into its bucket at every coarser level.
    while (rows->step()) {
        const int level = static_cast<int>(rows->column_int(1));
        const extent e{rows->column_double(4), rows->column_double(5), rows->column_int(6)};
        stored[{rows->column_int(0), level, rows->column_int(2), rows->column_int(3)}] = e;
        for (int up = 1; level == 0 && up < SUMMARY_LEVELS; ++up) {
            // A bucket number times its level's width is its start, which is then divided by the
            // coarser width. With five-minute buckets, number 5890752 starts at 1767225600000 ms.
            const std::int64_t start_ms = rows->column_int(2) * summary_width(0);
            extent& into = expected[{rows->column_int(0), up,
                                     floor_div(start_ms, summary_width(up)), rows->column_int(3)}];
            into = {std::min(into.low, e.low), std::max(into.high, e.high),
                    into.samples + e.samples};
        }
    }
    std::size_t compared = 0;
    for (const auto& [k, e] : stored) {
        // Level 0 is what the expected values were made from, so there is nothing to compare it
        // with.
        if (std::get<1>(k) == 0) {
            continue;
        }
        ++compared;
        const auto want = expected.find(k);
        ASSERT_NE(want, expected.end()) << "series " << std::get<0>(k);
        EXPECT_TRUE(want->second == e)
            << "series " << std::get<0>(k) << " level " << std::get<1>(k);
    }
    // Each stored coarser row was found among the expected ones, so equal counts also show that no
    // expected row is missing from the database.
    EXPECT_EQ(compared, expected.size());
    // Guards against passing with few or no coarser rows.
    EXPECT_GT(compared, 500u);
}

// The summary of version 2 is built from the values version 1 kept, and
// the raw layouts of version 3 added.
TEST_P(backfill_test, an_archive_of_the_first_schema_is_migrated_with_its_summary_rebuilt) {
    const std::string log = modem_log(target.directory(), 300, {"--flip-every", "7"});
    ASSERT_EQ(fill({log}).status, 0);
    // The fixed order lets two readings be compared row by row.
    const std::string summary_rows =
        "SELECT series, level, bucket, station, low, high, samples FROM summary "
        "ORDER BY series, level, bucket, station";
    // Returns each row as its seven columns in text, on a new connection, since the program
    // changes the archive between the two readings.
    auto read_summary = [&] {
        std::vector<std::string> rows;
        const std::unique_ptr<sql_connection> db = target.connect();
        const std::unique_ptr<sql_statement> query = db->prepare(summary_rows);
        while (query->step()) {
            std::string row;
            for (int c = 0; c < 7; ++c) {
                row += query->column_text(c) + ",";
            }
            rows.push_back(row);
        }
        return rows;
    };
    const std::vector<std::string> made = read_summary();
    // An empty summary would also equal an empty one after the migration, so there must be rows to
    // rebuild.
    ASSERT_GT(made.size(), 100u);
    // Takes the archive back to version 1 by removing what later versions added, while the
    // housekeeping values stay.
    target.connect()->execute(
        "DROP TABLE summary; ALTER TABLE housekeeping DROP COLUMN raw_layout; DROP TABLE "
        "raw_layout; UPDATE archive_version SET version = 1");

    // All 300 blocks are already archived, so this run adds none, and the summary can only come
    // back from the values kept in the database.
    const program_result run = fill({log});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, blocks_line(log, 300, 0, 300));
    EXPECT_EQ(target.count("SELECT version FROM archive_version"), ARCHIVE_SCHEMA_VERSION);
    EXPECT_EQ(read_summary(), made);
}

// The backend's name ends each test's name, as in on/backfill_test.NAME/sqlite, so a filter can
// pick one database.
INSTANTIATE_TEST_SUITE_P(on, backfill_test, ::testing::Values(backend::sqlite, backend::postgres),
                         [](const auto& info) { return backend_name(info.param); });

}  // namespace
