// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer archiving live: a log of zanvik-modem's blocks sent through a
// real pseudo-terminal into the program on the headless host, with
// [Archive] Enabled=1, while it logs. The archive then holds every block
// once, exactly as logged, and a back-fill of that log afterwards adds
// nothing; with Enabled=0 nothing is archived.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "archive/sqlite_connection.h"
#include "archive/viewer_archiving.h"
#include "archive_support.h"
#include "decode_support.h"
#include "shell/zanvik_fixture.h"

namespace {

using namespace archive_test;
using namespace decode_test;

// Feeds generated modem blocks through a pseudo-terminal and compares the log they came from, the
// log the viewer writes and the SQLite archive. SetUp points COM2 at the terminal and generates
// the blocks; each test then sets Enabled and calls receive_the_log, which sends them, stops the
// archiving and leaves the files ready to read. The setting has to come first, because
// receive_the_log starts both the program and the archiving.
constexpr int BLOCKS = 60;

class live_archive : public zanvik_run {
protected:
    void SetUp() override {
        zanvik_run::SetUp();
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        // The viewer opens the terminal's other end by this path, which works only once grantpt
        // and unlockpt have succeeded.
        set_setting("Ports", "COM2", ptsname(master));
        set_setting("COM", "Modem", "514");
        set_setting("COM", "Port", "2");
        set_setting("Publish", "Station", "north");
        set_setting("Archive", "Path", archive.string());
        attach_memory_device("COM2", nullptr);  // the real driver
        log_path = config_dir / "T260101.DAT";
        std::filesystem::create_directory(config_dir / "modem");
        modem_file = modem_log((config_dir / "modem").string(), BLOCKS);
    }
    void TearDown() override {
        // Archiving ends before the log file is closed. After a complete receive_the_log this is a
        // second stop; it matters when an ASSERT left that function early.
        stop_viewer_archiving();
        if (recording.log_file != nullptr) {
            std::fclose(recording.log_file);
            recording.log_file = nullptr;
        }
        ::close(master);
        zanvik_run::TearDown();
    }
    // Bounded, so a fault fails instead of hanging.
    void pump_until(const std::function<bool()>& done) {
        // At most 1000 rounds of 5 ms, so about five seconds plus the pumping. Running out is not
        // reported here; the caller has to check the result itself.
        for (int i = 0; i < 1000 && !done(); ++i) {
            host.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Every block of the modem's log over the line, a few at a time, while
    // the program logs them into log_path.
    void receive_the_log() {
        start();
        ASSERT_GE(intake.comm_id, 0);
        start_viewer_archiving();
        recording.log_file = std::fopen(log_path.c_str(), "wb+");
        ASSERT_NE(recording.log_file, nullptr);
        recording.logging_active = 1;
        const std::string logged = read_file(modem_file);
        ASSERT_EQ(logged.size(), BLOCKS * DATA_BLOCK_SIZE);
        for (int n = 0; n < BLOCKS; ++n) {
            const auto* at = reinterpret_cast<const std::uint8_t*>(logged.data()) +
                             static_cast<std::size_t>(n) * DATA_BLOCK_SIZE;
            const std::vector<std::uint8_t> wire =
                wire_block(std::vector<std::uint8_t>(at, at + DATA_BLOCK_SIZE));
            ASSERT_EQ(::write(master, wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
            // The next block waits until the count reaches n + 1, so block 0 waits for a count of
            // 1. A wait that runs out shows up in the total checked after the loop.
            pump_until(
                [&] { return recording.logged_block_count == static_cast<std::uint32_t>(n + 1); });
        }
        ASSERT_EQ(recording.logged_block_count, static_cast<std::uint32_t>(BLOCKS));
        // The log is read back by name below, so bytes still in the stdio buffer must reach the
        // file first.
        std::fflush(recording.log_file);
        stop_viewer_archiving();  // stores what waits
        ASSERT_EQ(read_file(log_path.string()), logged);
    }
    std::int64_t count(const std::string& sql) const {
        const std::unique_ptr<sql_connection> db = open_sqlite(archive.string(), true);
        return query_int(*db, sql, -1);
    }

    int master = -1;
    // Initialised when the fixture is constructed, before SetUp runs, so config_dir must already
    // have its value from the base class by then.
    std::filesystem::path archive = config_dir / "archive.sqlite";
    std::filesystem::path log_path;
    std::string modem_file;
};

TEST_F(live_archive, holds_each_received_block_once_and_a_backfill_of_its_log_adds_nothing) {
    set_setting("Archive", "Enabled", "1");
    receive_the_log();
    EXPECT_EQ(count("SELECT count(*) FROM block"), BLOCKS);
    EXPECT_EQ(count("SELECT count(DISTINCT time_ms) FROM block"), BLOCKS);
    EXPECT_EQ(count("SELECT count(*) FROM block JOIN source ON source.id = block.source WHERE "
                    "source.kind = 'live'"),
              BLOCKS);
    EXPECT_EQ(count("SELECT count(*) FROM block WHERE type = 'Q'"),
              count("SELECT count(*) FROM housekeeping"));
    // Exactly as logged, in the order received.
    {
        const std::string logged = read_file(log_path.string());
        // Both objects end with this scope, rows before db, so this connection is gone when
        // zanvik-decode opens the same archive.
        const std::unique_ptr<sql_connection> db = open_sqlite(archive.string(), true);
        const std::unique_ptr<sql_statement> rows =
            db->prepare("SELECT source_block, bytes FROM block ORDER BY source_block");
        int n = 0;
        while (rows->step()) {
            const std::vector<std::uint8_t> bytes = rows->column_blob(1);
            // source_block counts from 1 and n from 0: at n = 2 the row must be block 3 and hold
            // the log's bytes from 2 * DATA_BLOCK_SIZE on.
            EXPECT_EQ(rows->column_int(0), n + 1);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                      logged.substr(static_cast<std::size_t>(n) * DATA_BLOCK_SIZE, DATA_BLOCK_SIZE))
                << n;
            ++n;
        }
        // Without this count, a query that returned no rows would pass the loop with nothing
        // compared.
        EXPECT_EQ(n, BLOCKS);
    }
    // The station is the one SetUp gave the viewer, so the back-fill files the blocks under the
    // same name as the live run.
    const program_result fill = run_program(
        "zanvik-decode", {"--archive", archive.string(), "--station", "north", log_path.string()});
    ASSERT_EQ(fill.status, 0) << fill.err;
    EXPECT_EQ(fill.out, log_path.string() + ": " + std::to_string(BLOCKS) + " blocks, 0 new, " +
                            std::to_string(BLOCKS) + " already archived\n");
    EXPECT_EQ(count("SELECT count(*) FROM block"), BLOCKS);
}

TEST_F(live_archive, stores_nothing_when_the_settings_turn_it_off) {
    set_setting("Archive", "Enabled", "0");
    receive_the_log();
    // Not even an empty database may be there. Archiving was stopped inside receive_the_log, so
    // nothing is still waiting to be stored.
    EXPECT_FALSE(std::filesystem::exists(archive));
}

}  // namespace
