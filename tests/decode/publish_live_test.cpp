// SPDX-License-Identifier: GPL-3.0-or-later
// Live blocks from a pseudo-terminal fed by zanvik-modem, published while
// the broker is killed and started again: reception and logging never stop,
// and every block reaches the subscriber, in order, repeats recognisable.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "broker_support.h"
#include "common/block.h"
#include "decode_support.h"

namespace {

using namespace decode_test;

class publish_live_test : public broker_fixture {
protected:
    void SetUp() override {
        broker_fixture::SetUp();
        write_file(directory + "/config/zanvik/ZANVIK.INI",
                   "[COM]\nSpeed=38400\nModem=514\nBlock=16\n");
    }
    void TearDown() override {
        for (running_program* program : {&modem, &live}) {
            if (program->pid > 0) {
                ::kill(program->pid, SIGTERM);
                wait_program(*program);
            }
        }
        broker_fixture::TearDown();
    }

    running_program modem;
    running_program live;
};

std::uint64_t block_number_of(const std::string& record) {
    static const std::regex number("^\\{\"block\": ([0-9]+),");
    std::smatch found;
    return std::regex_search(record, found, number) ? std::stoull(found[1]) : 0;
}

TEST_F(publish_live_test, a_broker_killed_mid_stream_loses_no_block) {
    constexpr int BLOCKS = 24;
    broker.keep_sessions();
    ASSERT_TRUE(broker.start());
    // A dashboard with a lasting session: what comes while it is away waits for it.
    test_subscriber records(broker, {"zanvik/north/block"}, "%p", path("block.txt"), "sub-live",
                            true);
    ASSERT_TRUE(records.wait_subscribed(broker));
    ::usleep(1500000);  // the broker saves the session to disk

    modem = start_program("zanvik-modem", {"--baud", "38400", "--pause-ms", "300", "--blocks", "60",
                                           "--flip-every", "5"});
    const std::string pty = read_line(modem);
    ASSERT_FALSE(pty.empty());
    live = start_program(
        "zanvik-decode",
        {"--live", pty, "--log", path("pass.DAT"), "--publish", broker.url(), "--station", "north",
         "--format", "jsonl", "--blocks", std::to_string(BLOCKS), "-o", path("pass.jsonl")},
        {config_env});
    ASSERT_TRUE(records.wait_lines(5));
    broker.kill();
    ::usleep(2000000);  // blocks go on arriving meanwhile
    ASSERT_TRUE(broker.start());
    EXPECT_EQ(wait_program(live, 120000), 0);

    // Reception went on: every block is logged and recorded.
    EXPECT_EQ(read_file(path("pass.DAT")).size(), BLOCKS * DATA_BLOCK_SIZE);
    const std::vector<std::string> recorded = split_lines(read_file(path("pass.jsonl")));
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(BLOCKS));

    // Every block arrives; a repeat is the same message again.
    ASSERT_TRUE(wait_until(
        [&] {
            std::map<std::uint64_t, int> seen;
            for (const std::string& line : records.lines()) {
                ++seen[block_number_of(line)];
            }
            return seen.size() >= static_cast<std::size_t>(BLOCKS);
        },
        60000))
        << records.lines().size() << " messages";
    std::map<std::uint64_t, std::string> first;
    std::uint64_t newest = 0;
    for (const std::string& line : records.lines()) {
        const std::uint64_t number = block_number_of(line);
        const auto known = first.find(number);
        if (known != first.end()) {
            EXPECT_EQ(line, known->second) << "a repeat differs from the first of block " << number;
            continue;
        }
        EXPECT_EQ(number, newest + 1) << "out of order";
        newest = number;
        first[number] = line;
    }
    for (std::uint64_t n = 1; n <= BLOCKS; ++n) {
        ASSERT_TRUE(first.count(n)) << "block " << n << " never arrived";
        // The published record is the recorded one, with station and time.
        EXPECT_EQ(first[n].substr(0, recorded[n - 1].size() - 1),
                  recorded[n - 1].substr(0, recorded[n - 1].size() - 1));
    }
}

// Live blocks set the retained "latest" values, which a dashboard that
// starts later still gets: those of the newest good housekeeping block.
TEST_F(publish_live_test, the_latest_values_are_the_live_ones_and_stay_retained) {
    ASSERT_TRUE(broker.start());
    modem = start_program("zanvik-modem", {"--baud", "38400", "--pause-ms", "600", "--blocks", "60",
                                           "--flip-every", "5"});
    const std::string pty = read_line(modem);
    ASSERT_FALSE(pty.empty());
    // Pauses longer than the reception timer's 500 ms: a run that opens the
    // port in the middle of a block finds the next one whole.
    live = start_program("zanvik-decode",
                         {"--live", pty, "--publish", broker.url(), "--station", "north",
                          "--format", "jsonl", "--blocks", "8", "-o", path("pass.jsonl")},
                         {config_env});
    EXPECT_EQ(wait_program(live, 120000), 0);
    json_value newest;
    for (const std::string& line : split_lines(read_file(path("pass.jsonl")))) {
        json_value record;
        std::string error;
        ASSERT_TRUE(parse_json(line, record, error)) << error;
        if (record.at("type") == "Q" && record.at("crc") == "OK") {
            newest = record;
        }
    }
    ASSERT_TRUE(newest.contains("fields")) << read_file(path("pass.jsonl"));
    test_subscriber latest(broker, {"zanvik/north/latest/+"}, "%t %p", path("latest.txt"),
                           "sub-latest");
    ASSERT_TRUE(latest.wait_lines(4));
    std::set<std::string> windows;
    for (const std::string& line : latest.lines()) {
        const std::string topic = line.substr(0, line.find(' '));
        const std::string window = topic.substr(topic.rfind('/') + 1);
        windows.insert(window);
        json_value values;
        std::string error;
        ASSERT_TRUE(parse_json(line.substr(line.find(' ') + 1), values, error)) << error;
        EXPECT_EQ(values.at("station"), "north");
        EXPECT_EQ(values.at("block"), newest.at("block")) << window;
        EXPECT_EQ(values.at("fields"), newest.at("fields").at(window)) << window;
    }
    EXPECT_EQ(windows, (std::set<std::string>{"navigation", "power", "status", "temperature"}));
}

}  // namespace
