// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --follow as a script runs it on today's log: the blocks in
// the file, then each block appended as it is logged, a file cut short
// reported and followed on, and SIGINT or SIGTERM ending the run with every
// block read written. The waits are generous: only what arrives is checked.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "decode_support.h"

namespace {

using namespace decode_test;

class follow_decode : public ::testing::Test {
protected:
    void SetUp() override {
        directory = make_temp_directory();
        blocks = read_file(modem_log(directory, 6));
        ASSERT_EQ(blocks.size(), 6u * 512);
        log = directory + "/TODAY.DAT";
        write_file(log, blocks.substr(0, 3 * 512));
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    // Blocks `from` to `to` (from 1) of the modem's pass appended to the log.
    void append(int from, int to) {
        std::ofstream out(log, std::ios::binary | std::ios::app);
        out << blocks.substr(static_cast<std::size_t>(from - 1) * 512,
                             static_cast<std::size_t>(to - from + 1) * 512);
    }
    running_program start() {
        return start_program("zanvik-decode", {"--follow", "--format", "jsonl", log}, {},
                             directory + "/err.txt");
    }
    // The block number of the next record the program writes.
    int next_block(const running_program& program) {
        json_value record;
        std::string error;
        const std::string line = read_line(program);
        if (!parse_json(line, record, error)) {
            ADD_FAILURE() << error << ": " << line;
            return -1;
        }
        return record["block"].get<int>();
    }
    std::string errors() const { return read_file(directory + "/err.txt"); }
    // Waits (generously) for standard error to say `text`.
    bool error_says(const std::string& text) const {
        for (int i = 0; i < 300; ++i) {
            if (errors().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::string directory;
    std::string blocks;
    std::string log;
};

TEST_F(follow_decode, decodes_each_block_as_it_is_logged_and_follows_a_file_cut_short) {
    running_program program = start();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(next_block(program), n);
    }
    append(4, 5);
    EXPECT_EQ(next_block(program), 4);
    EXPECT_EQ(next_block(program), 5);

    std::filesystem::resize_file(log, 2 * 512);  // another program cuts it short
    EXPECT_TRUE(error_says("TODAY.DAT: The playback file got shorter: it now holds 2 blocks."))
        << errors();
    append(3, 3);  // and logs on
    EXPECT_EQ(next_block(program), 3);

    ::kill(program.pid, SIGINT);
    EXPECT_EQ(wait_program(program), 0);
    EXPECT_EQ(read_line(program), "");  // nothing after
}

TEST_F(follow_decode, sigterm_ends_the_run_with_everything_read_written) {
    running_program program = start();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(next_block(program), n);
    }
    ::kill(program.pid, SIGTERM);
    EXPECT_EQ(wait_program(program), 0);
    EXPECT_EQ(errors(), "");
}

TEST_F(follow_decode, standard_input_cannot_be_followed) {
    const program_result result =
        run_program_with_input("zanvik-decode", {"--follow", "-"}, blocks.substr(0, 512));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "zanvik-decode: --follow needs a regular FILE, and standard input is not one\n");
}

}  // namespace
