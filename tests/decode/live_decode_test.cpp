// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --live on a pseudo-terminal fed by zanvik-modem: records as
// blocks arrive, the log file written as "Log Input" writes it, the user's
// settings read and left alone, and a clean end on SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "common/block.h"
#include "decode_support.h"

namespace {

using namespace decode_test;

class live_decode_test : public ::testing::Test {
protected:
    void SetUp() override {
        directory = make_temp_directory();
        config_env = "XDG_CONFIG_HOME=" + directory + "/config";
        std::filesystem::create_directories(directory + "/config/zanvik");
        settings_path = directory + "/config/zanvik/ZANVIK.INI";
        // The user's settings name the modem; the tool must take them and
        // change nothing in the file.
        settings = "[COM]\nSpeed=38400\nModem=514\nBlock=16\n";
        write_file(settings_path, settings);
        log_path = directory + "/pass.DAT";
        out_path = directory + "/pass.jsonl";
    }
    void TearDown() override {
        if (modem.pid > 0) {
            ::kill(modem.pid, SIGTERM);
            wait_program(modem);
        }
        std::filesystem::remove_all(directory);
    }

    // Starts the simulated modem and returns the path of its terminal.
    std::string start_modem(int blocks) {
        modem = start_program("zanvik-modem", {"--baud", "38400", "--pause-ms", "600", "--blocks",
                                               std::to_string(blocks), "--flip-every", "3",
                                               "--start-time", "1767225600"});
        return read_line(modem);
    }

    std::string directory;
    std::string config_env;
    std::string settings_path;
    std::string settings;
    std::string log_path;
    std::string out_path;
    running_program modem;
};

TEST_F(live_decode_test, records_each_block_and_logs_the_same_blocks) {
    const std::string pty = start_modem(20);
    ASSERT_FALSE(pty.empty());
    const program_result live = run_program(
        "zanvik-decode",
        {"--live", pty, "--log", log_path, "--format", "jsonl", "--blocks", "5", "-o", out_path},
        {config_env});
    ASSERT_EQ(live.status, 0) << live.err;
    EXPECT_EQ(live.err, "");
    const std::vector<std::string> records = split_lines(read_file(out_path));
    ASSERT_EQ(records.size(), 5u);

    const std::string logged = read_file(log_path);
    ASSERT_EQ(logged.size(), 5 * DATA_BLOCK_SIZE);
    // Played back, the log gives the same records: the same blocks, flags kept.
    const program_result played =
        run_program("zanvik-decode", {"--format", "jsonl", log_path}, {config_env});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(split_lines(played.out), records);
    EXPECT_NE(read_file(out_path).find("\"crc\": \"Fail\""), std::string::npos);
    EXPECT_EQ(read_file(settings_path), settings);
}

TEST_F(live_decode_test, sigterm_ends_the_run_with_every_record_complete) {
    const std::string pty = start_modem(100);
    ASSERT_FALSE(pty.empty());
    running_program live = start_program(
        "zanvik-decode", {"--live", pty, "--log", log_path, "-o", out_path}, {config_env});
    // Waits for two housekeeping rows beyond the header, as a user would
    // watch the file grow.
    for (int i = 0; i < 3000 && split_lines(read_file(out_path)).size() < 3; ++i) {
        ::usleep(10000);
    }
    ASSERT_GE(split_lines(read_file(out_path)).size(), 3u);
    ::kill(live.pid, SIGTERM);
    EXPECT_EQ(wait_program(live), 0);
    const std::vector<std::string> rows = split_lines(read_file(out_path));
    const std::string logged = read_file(log_path);
    EXPECT_EQ(logged.size() % DATA_BLOCK_SIZE, 0u);
    // CSV holds the Q blocks only: every other logged block in this stream.
    EXPECT_GE(logged.size() / DATA_BLOCK_SIZE, rows.size() - 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].find(",Q,"), rows[i].find(','));
    }
}

}  // namespace
