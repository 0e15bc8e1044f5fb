// zanvik-decode --collect: two stations publish overlapping passes of the
// same blocks, some damaged at one station only; the merged log holds each
// block once, the good copy where there is one, and plays back as a log.
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "broker_support.h"
#include "common/block.h"
#include "decode_support.h"

namespace {

using namespace decode_test;

class collect_test : public broker_fixture {
protected:
    void TearDown() override {
        if (collector.pid > 0) {
            ::kill(collector.pid, SIGKILL);
            wait_program(collector);
        }
        broker_fixture::TearDown();
    }

    running_program collector;
};

std::vector<std::string> blocks_of(const std::string& bytes) {
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at + DATA_BLOCK_SIZE <= bytes.size(); at += DATA_BLOCK_SIZE) {
        blocks.push_back(bytes.substr(at, DATA_BLOCK_SIZE));
    }
    return blocks;
}

// A copy that failed its check at one station: a damaged byte, the flag set.
std::string damaged(std::string block) {
    block[0] = static_cast<char>(block[0] | BAD_CRC_FLAG);
    block[300] = static_cast<char>(block[300] ^ 0x21);
    return block;
}

std::string joined(const std::vector<std::string>& blocks) {
    std::string bytes;
    for (const std::string& block : blocks) {
        bytes += block;
    }
    return bytes;
}

TEST_F(collect_test, two_stations_merge_into_one_log_each_block_once) {
    ASSERT_TRUE(broker.start());
    const std::vector<std::string> pass = blocks_of(read_file(modem_log(directory, 90)));
    ASSERT_EQ(pass.size(), 90u);
    // North hears blocks 0-59, south 30-89. North damages 40; south damages
    // 35 and 45 (north has them good) and 70 (only south heard it).
    std::vector<std::string> north(pass.begin(), pass.begin() + 60);
    std::vector<std::string> south(pass.begin() + 30, pass.end());
    north[40] = damaged(north[40]);
    for (const int n : {35, 45, 70}) {
        south[n - 30] = damaged(south[n - 30]);
    }
    write_file(path("north.DAT"), joined(north));
    write_file(path("south.DAT"), joined(south));

    collector = start_program("zanvik-decode",
                              {"--collect", broker.url(), "--log", path("merged.DAT"), "--format",
                               "jsonl", "-o", path("collect.jsonl")},
                              {config_env});
    ASSERT_TRUE(wait_until([&] { return broker.count_in_log(" 1 zanvik/+/raw") > 0; }, 30000));
    running_program stations[] = {
        start_program(
            "zanvik-decode",
            {path("north.DAT"), "--publish", broker.url(), "--station", "north", "-o", "/dev/null"},
            {config_env}),
        start_program(
            "zanvik-decode",
            {path("south.DAT"), "--publish", broker.url(), "--station", "south", "-o", "/dev/null"},
            {config_env}),
    };
    for (running_program& station : stations) {
        EXPECT_EQ(wait_program(station), 0);
    }
    // One line a block heard; the damaged block 70 waits for a good copy
    // until the collector stops.
    ASSERT_TRUE(wait_until(
        [&] { return split_lines(read_file(path("collect.jsonl"))).size() >= 119; }, 60000));
    ::kill(collector.pid, SIGINT);
    EXPECT_EQ(wait_program(collector), 0);

    const std::vector<std::string> lines = split_lines(read_file(path("collect.jsonl")));
    ASSERT_EQ(lines.size(), 120u);
    int kept = 0;
    for (const std::string& line : lines) {
        json_value decision;
        std::string error;
        ASSERT_TRUE(parse_json(line, decision, error)) << error << ": " << line;
        kept += decision.at("kept").get<bool>() ? 1 : 0;
        const std::string station = decision.at("station").get<std::string>();
        EXPECT_TRUE(station == "north" || station == "south") << station;
    }
    EXPECT_EQ(kept, 90);

    std::vector<std::string> expected = pass;
    expected[70] = damaged(pass[70]);
    std::vector<std::string> merged = blocks_of(read_file(path("merged.DAT")));
    std::sort(expected.begin(), expected.end());
    std::sort(merged.begin(), merged.end());
    EXPECT_TRUE(merged == expected) << merged.size() << " blocks merged";

    // An ordinary log: it plays back.
    const program_result played =
        run_program("zanvik-decode", {path("merged.DAT"), "--format", "jsonl"}, {config_env});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(split_lines(played.out).size(), 90u);
}

TEST_F(collect_test, prints_a_line_per_block_and_needs_a_log) {
    EXPECT_EQ(run_program("zanvik-decode", {"--collect", "mqtt://127.0.0.1:1/z"}).status, 2);
    EXPECT_EQ(run_program("zanvik-decode",
                          {"--collect", "mqtt://127.0.0.1:1/z", "--log", "x", "--live", "COM2"})
                  .status,
              2);
    ASSERT_TRUE(broker.start());
    collector = start_program(
        "zanvik-decode", {"--collect", broker.url(), "--log", path("merged.DAT")}, {config_env});
    ASSERT_TRUE(wait_until([&] { return broker.count_in_log(" 1 zanvik/+/raw") > 0; }, 30000));
    const std::string log = modem_log(directory, 2);
    EXPECT_EQ(run_program("zanvik-decode",
                          {log, "--publish", broker.url(), "--station", "west", "-o", "/dev/null"},
                          {config_env})
                  .status,
              0);
    EXPECT_EQ(read_line(collector).substr(0, 7), "west Q ");
    EXPECT_EQ(read_line(collector).find("west "), 0u);
    ::kill(collector.pid, SIGTERM);
    EXPECT_EQ(wait_program(collector), 0);
    EXPECT_EQ(read_file(path("merged.DAT")), read_file(log));
}

}  // namespace
