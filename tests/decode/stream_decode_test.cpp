// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode as a filter: standard input, pipes, FIFOs and devices are
// read once, block by block, to their end, with the records that the same
// bytes give from a file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "common/block.h"
#include "decode_support.h"

namespace {

using namespace decode_test;

class decode_stream_test : public ::testing::Test {
protected:
    void SetUp() override {
        directory = make_temp_directory();
        path = modem_log(directory, 12, {"--flip-every", "5"});
        bytes = read_file(path);
        ASSERT_EQ(bytes.size(), 12u * 512);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    program_result from_file(const std::vector<std::string>& options) {
        std::vector<std::string> args = options;
        args.push_back(path);
        return run_program("zanvik-decode", args);
    }

    std::string directory;
    std::string path;
    std::string bytes;
};

// Standard input as "-" and as /dev/stdin, for each format and with filters.
TEST_F(decode_stream_test, standard_input_gives_the_records_of_the_file) {
    const std::vector<std::vector<std::string>> option_sets = {
        {"--format", "jsonl"},
        {"--format", "csv"},
        {"--format", "jsonl", "--types", "Q"},
        {"--format", "jsonl", "--good-only", "--events"}};
    for (const std::vector<std::string>& options : option_sets) {
        const program_result expected = from_file(options);
        ASSERT_EQ(expected.status, 0) << expected.err;
        ASSERT_FALSE(expected.out.empty());
        for (const char* name : {"-", "/dev/stdin"}) {
            SCOPED_TRACE(std::string(name) + " " + options.back());
            std::vector<std::string> args = options;
            args.push_back(name);
            bool all_taken = false;
            const program_result run =
                run_program_with_input("zanvik-decode", args, bytes, &all_taken);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(all_taken);
            EXPECT_EQ(run.out, expected.out);
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST_F(decode_stream_test, a_trailing_partial_block_is_reported_as_for_a_file) {
    const program_result run = run_program_with_input("zanvik-decode", {"--format", "jsonl", "-"},
                                                      bytes + std::string(100, 'Q'));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, from_file({"--format", "jsonl"}).out);
    EXPECT_EQ(run.err,
              "zanvik-decode: standard input: trailing partial block of 100 bytes not "
              "decoded\n");
    const program_result empty = run_program_with_input("zanvik-decode", {"-"}, "");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.err, "");
    EXPECT_EQ(split_lines(empty.out).size(), 1u);  // the CSV header alone
}

// The FIFO is opened once: the writer, started after the tool, delivers every
// byte and never meets a closed pipe.
TEST_F(decode_stream_test, a_fifo_is_read_once_to_its_end) {
    const std::string fifo = directory + "/pass.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = directory + "/out.jsonl";
    running_program tool = start_program("zanvik-decode", {"--format", "jsonl", "-o", out, fifo});
    // Non-blocking opens until the tool has the FIFO open for reading.
    int writer = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (writer < 0 && std::chrono::steady_clock::now() < deadline) {
        writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_GE(writer, 0) << "the tool never opened the FIFO";
    ::fcntl(writer, F_SETFL, 0);
    // Slowly, in pieces that split blocks, as a pipe delivers them.
    ::signal(SIGPIPE, SIG_IGN);
    bool all = true;
    for (std::size_t at = 0; at < bytes.size() && all; at += 700) {
        const std::string piece = bytes.substr(at, 700);
        all = ::write(writer, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(writer);
    ::signal(SIGPIPE, SIG_DFL);
    EXPECT_TRUE(all) << std::strerror(errno);
    EXPECT_EQ(wait_program(tool), 0);
    EXPECT_EQ(read_file(out), from_file({"--format", "jsonl"}).out);
}

// A device without an end is read sequentially: zero blocks, one record each,
// until the reader of the output goes away.
TEST_F(decode_stream_test, dev_zero_is_read_sequentially) {
    running_program tool = start_program("zanvik-decode", {"--format", "jsonl", "/dev/zero"});
    for (int block = 1; block <= 3; ++block) {
        const std::string line = read_line(tool);
        json_value record;
        std::string error;
        ASSERT_TRUE(parse_json(line, record, error)) << error << ": " << line;
        EXPECT_EQ(record.at("block").get<double>(), block);
        EXPECT_EQ(record.at("type").get<std::string>(), "Cmd");
        EXPECT_EQ(record.at("crc").get<std::string>(), "OK");
    }
    // Closing the output ends the run in order and quietly, as `| head` does.
    ::close(tool.out);
    tool.out = -1;
    EXPECT_EQ(wait_program(tool), 0);
}

// A /proc file reports a size of 0 and yet holds bytes: it is read to its end
// as a stream (here the run's own environment, padded to some blocks), and a
// graph, which reads its file twice, refuses it saying why.
TEST_F(decode_stream_test, a_file_of_no_reported_size_is_read_to_its_end) {
    const std::string pad = "ZANVIK_PAD=" + std::string(4 * DATA_BLOCK_SIZE, 'Q');
    const program_result run =
        run_program("zanvik-decode", {"--format", "jsonl", "/proc/self/environ"}, {pad});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GE(split_lines(run.out).size(), 4u) << run.err;
    const program_result graph =
        run_program("zanvik-decode", {"/proc/self/environ", "--graph", "Spin"}, {pad});
    EXPECT_EQ(graph.status, 1);
    EXPECT_NE(graph.err.find("/proc/self/environ reports a size of 0 but is not empty"),
              std::string::npos)
        << graph.err;
}

}  // namespace
