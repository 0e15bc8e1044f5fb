// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --collect: two stations publish overlapping passes of the
// same blocks, some damaged at one station only; the merged log holds each
// block once, the good copy where there is one, and plays back as a log.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>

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
    // One line a block heard, once it is written.
    ASSERT_TRUE(wait_until(
        [&] { return split_lines(read_file(path("collect.jsonl"))).size() >= 120; }, 60000));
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

    // In pass order, each block once.
    std::vector<std::string> expected = pass;
    expected[70] = damaged(pass[70]);
    const std::vector<std::string> merged = blocks_of(read_file(path("merged.DAT")));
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

// The collector's session outlives it: blocks published while it is away
// (stopped, restarting) are kept by the broker and merged when it is back.
TEST_F(collect_test, blocks_published_while_the_collector_is_away_reach_its_log) {
    ASSERT_TRUE(broker.start());
    const std::vector<std::string> args = {"--collect", broker.url(), "--log", path("merged.DAT")};
    collector = start_program("zanvik-decode", args, {config_env});
    ASSERT_TRUE(wait_until([&] { return broker.count_in_log(" 1 zanvik/+/raw") > 0; }, 30000));
    ::kill(collector.pid, SIGTERM);
    ASSERT_EQ(wait_program(collector), 0);

    const std::string log = modem_log(directory, 200);
    ASSERT_EQ(run_program("zanvik-decode",
                          {log, "--publish", broker.url(), "--station", "north", "-o", "/dev/null"},
                          {config_env})
                  .status,
              0);
    collector = start_program("zanvik-decode", args, {config_env});
    int lines = 0;
    while (lines < 200 && !read_line(collector).empty()) {
        ++lines;
    }
    ::kill(collector.pid, SIGTERM);
    EXPECT_EQ(wait_program(collector), 0);
    EXPECT_EQ(lines, 200);
    EXPECT_TRUE(read_file(path("merged.DAT")) == read_file(log));
}

// A station heard late gives the good copies of blocks the other station
// had damaged: the log is mended in place, in pass order, nothing twice.
TEST_F(collect_test, a_late_station_mends_the_log_where_it_has_better_copies) {
    ASSERT_TRUE(broker.start());
    const std::vector<std::string> pass = blocks_of(read_file(modem_log(directory, 40)));
    std::vector<std::string> north = pass;
    north[10] = damaged(north[10]);
    north[25] = damaged(north[25]);
    write_file(path("north.DAT"), joined(north));
    write_file(path("south.DAT"), joined(std::vector<std::string>(pass.begin() + 5, pass.end())));
    collector = start_program(
        "zanvik-decode",
        {"--collect", broker.url(), "--log", path("merged.DAT"), "-o", path("collect.txt")},
        {config_env});
    ASSERT_TRUE(wait_until([&] { return broker.count_in_log(" 1 zanvik/+/raw") > 0; }, 30000));
    const auto publish = [&](const char* station) {
        return run_program("zanvik-decode",
                           {path(std::string(station) + ".DAT"), "--publish", broker.url(),
                            "--station", station, "-o", "/dev/null"},
                           {config_env})
            .status;
    };
    ASSERT_EQ(publish("north"), 0);
    ASSERT_TRUE(wait_until(
        [&] { return read_file(path("merged.DAT")).size() == 40 * DATA_BLOCK_SIZE; }, 30000));
    EXPECT_TRUE(blocks_of(read_file(path("merged.DAT"))) == north);
    ASSERT_EQ(publish("south"), 0);
    ASSERT_TRUE(wait_until(
        [&] { return split_lines(read_file(path("collect.txt"))).size() >= 40 + 35 + 2; }, 30000));
    ::kill(collector.pid, SIGTERM);
    EXPECT_EQ(wait_program(collector), 0);
    EXPECT_TRUE(blocks_of(read_file(path("merged.DAT"))) == pass);
    const std::string lines = read_file(path("collect.txt"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 77) << lines;
    EXPECT_NE(lines.find("north Q Fail replaced"), std::string::npos) << lines;
}

// Messages the broker did not keep (its queue for an absent client was
// full) show as a gap in the station's numbers, which the collector reports.
TEST_F(collect_test, a_gap_in_a_stations_numbers_is_reported) {
    broker.limit_queue(20);
    ASSERT_TRUE(broker.start());
    const std::vector<std::string> args = {"--collect",        broker.url(), "--log",
                                           path("merged.DAT"), "-o",         path("collect.txt")};
    collector = start_program("zanvik-decode", args, {config_env});
    ASSERT_TRUE(wait_until([&] { return broker.count_in_log(" 1 zanvik/+/raw") > 0; }, 30000));
    ::kill(collector.pid, SIGTERM);
    ASSERT_EQ(wait_program(collector), 0);
    const std::string log = modem_log(directory, 60);
    ASSERT_EQ(run_program("zanvik-decode",
                          {log, "--publish", broker.url(), "--station", "north", "-o", "/dev/null"},
                          {config_env})
                  .status,
              0);
    collector = start_program("zanvik-decode", args, {config_env}, path("collect.err"));
    // What the broker kept has arrived (the first 20 messages, the
    // station's presence among them), the rest is lost.
    ASSERT_TRUE(
        wait_until([&] { return split_lines(read_file(path("collect.txt"))).size() >= 10; }, 30000))
        << read_file(path("collect.err")) << broker.log();
    // The station's next block, number 60.
    write_file(path("next.raw"), blocks_of(read_file(log))[3]);
    const int sender = spawn_program({"mosquitto_pub", "-p", std::to_string(broker.port()), "-V",
                                      "5", "-q", "1", "-t", "zanvik/north/raw", "-D", "publish",
                                      "user-property", "block", "60", "-f", path("next.raw")},
                                     path("pub.out"));
    int status = -1;
    ASSERT_EQ(::waitpid(sender, &status, 0), sender);
    ASSERT_EQ(status, 0) << read_file(path("pub.out"));
    ASSERT_TRUE(wait_until(
        [&] { return read_file(path("collect.err")).find("never arrived") != std::string::npos; },
        30000))
        << read_file(path("collect.err")) << read_file(path("collect.txt")) << broker.log();
    ::kill(collector.pid, SIGTERM);
    EXPECT_EQ(wait_program(collector), 0);
    const std::string err = read_file(path("collect.err"));
    EXPECT_TRUE(std::regex_search(
        err, std::regex("collect: north: [0-9]+ blocks \\([0-9]+ to 59\\) never arrived")))
        << err;
}

// The log's partial tail is cut as --live cuts it; names that would garble
// every topic are refused before anything starts.
TEST_F(collect_test, a_partial_tail_is_cut_and_unusable_names_are_refused) {
    const program_result control = run_program(
        "zanvik-decode", {"--collect", "mqtt://127.0.0.1:1/zan\avik", "--log", path("m.DAT")});
    EXPECT_EQ(control.status, 2);  // a bad option value is a usage error
    EXPECT_NE(control.err.find("control character (0x07)"), std::string::npos) << control.err;
    const program_result utf8 = run_program(
        "zanvik-decode", {"--collect", "mqtt://127.0.0.1:1/z\xC3(", "--log", path("m.DAT")});
    EXPECT_NE(utf8.err.find("invalid UTF-8 at byte 2"), std::string::npos) << utf8.err;

    ASSERT_TRUE(broker.start());
    const std::string log = modem_log(directory, 2);
    write_file(path("merged.DAT"), read_file(log).substr(0, 700));
    collector =
        start_program("zanvik-decode", {"--collect", broker.url(), "--log", path("merged.DAT")},
                      {config_env}, path("collect.err"));
    ASSERT_TRUE(wait_until([&] { return broker.count_in_log(" 1 zanvik/+/raw") > 0; }, 30000));
    EXPECT_NE(read_file(path("collect.err"))
                  .find("ended in a partial block of 188 bytes, which was cut off"),
              std::string::npos);
    ASSERT_EQ(run_program("zanvik-decode",
                          {log, "--publish", broker.url(), "--station", "west", "-o", "/dev/null"},
                          {config_env})
                  .status,
              0);
    EXPECT_EQ(read_line(collector), "west Q OK duplicate");
    EXPECT_EQ(read_line(collector).substr(0, 5), "west ");
    ::kill(collector.pid, SIGTERM);
    EXPECT_EQ(wait_program(collector), 0);
    EXPECT_TRUE(read_file(path("merged.DAT")) == read_file(log));
}

// A station says it is online (retained) and offline when it stops, or the
// broker says so for it (its last will); the collector shows both.
TEST_F(collect_test, a_stations_presence_is_shown) {
    ASSERT_TRUE(broker.start());
    collector =
        start_program("zanvik-decode", {"--collect", broker.url(), "--log", path("merged.DAT")},
                      {config_env}, path("collect.err"));
    ASSERT_TRUE(wait_until([&] { return broker.count_in_log(" 1 zanvik/status/+") > 0; }, 30000));
    ASSERT_EQ(run_program("zanvik-decode",
                          {modem_log(directory, 3), "--publish", broker.url(), "--station", "north",
                           "-o", "/dev/null"},
                          {config_env})
                  .status,
              0);
    ASSERT_TRUE(wait_until(
        [&] {
            return read_file(path("collect.err")).find("north is offline") != std::string::npos;
        },
        30000))
        << read_file(path("collect.err"));
    const std::string err = read_file(path("collect.err"));
    EXPECT_LT(err.find("north is online"), err.find("north is offline")) << err;
    EXPECT_TRUE(std::regex_search(err, std::regex("Z collect: north is online")));
    // What the broker keeps: the last word.
    test_subscriber status(broker, {"zanvik/status/+"}, "%t %p", path("status.txt"), "dash");
    ASSERT_TRUE(status.wait_lines(1));
    EXPECT_EQ(status.lines()[0], "zanvik/status/north offline");
}

// SIGTERM while the collector is busy merging three stations' damaged
// copies: it ends soon (the bound is generous: this is no speed test), with
// status 0, and its log whole: whole blocks, each a block of the pass, in
// pass order, and "kept" said of exactly the blocks written.
TEST_F(collect_test, sigterm_while_busy_ends_soon_with_the_log_whole) {
    ASSERT_TRUE(broker.start());
    const std::string log = modem_log(directory, 3000, {"--flip-every", "9"});
    const std::vector<std::string> pass = blocks_of(read_file(log));
    collector = start_program(
        "zanvik-decode",
        {"--collect", broker.url(), "--log", path("merged.DAT"), "-o", path("collect.txt")},
        {config_env});
    ASSERT_TRUE(wait_until([&] { return broker.count_in_log(" 1 zanvik/+/raw") > 0; }, 30000));
    std::vector<running_program> stations;
    for (const char* station : {"north", "south", "east"}) {
        stations.push_back(
            start_program("zanvik-decode",
                          {log, "--publish", broker.url(), "--station", station, "-o", "/dev/null"},
                          {config_env}));
    }
    ASSERT_TRUE(wait_until([&] { return !read_file(path("collect.txt")).empty(); }, 60000));
    const auto asked = std::chrono::steady_clock::now();
    ::kill(collector.pid, SIGTERM);
    EXPECT_EQ(wait_program(collector), 0);
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_LT(took, std::chrono::seconds(20));
    for (running_program& station : stations) {
        EXPECT_EQ(wait_program(station), 0);
    }

    const std::string merged = read_file(path("merged.DAT"));
    EXPECT_EQ(merged.size() % DATA_BLOCK_SIZE, 0u);
    const std::vector<std::string> written = blocks_of(merged);
    std::size_t at = 0;
    for (const std::string& block : written) {
        while (at < pass.size() && pass[at] != block) {
            ++at;
        }
        ASSERT_LT(at, pass.size()) << "a block not of the pass, or out of order";
        ++at;
    }
    // A copy kept and later replaced by a better one was said twice.
    const std::string lines = read_file(path("collect.txt"));
    const auto count = [&](const std::string& word) {
        std::size_t n = 0;
        for (std::size_t found = lines.find(word); found != std::string::npos;
             found = lines.find(word, found + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count(" kept\n") - count(" replaced\n"), written.size());
}

// A FIFO or a directory as the merged log is refused at once with the reason:
// a FIFO would block the collector or swallow the blocks.
TEST_F(collect_test, a_log_that_is_not_a_regular_file_is_refused) {
    ASSERT_EQ(mkfifo(path("fifo.DAT").c_str(), 0600), 0);
    std::filesystem::create_directory(path("dir.DAT"));
    const std::pair<const char*, const char*> rows[] = {{"fifo.DAT", "not a regular file"},
                                                        {"dir.DAT", "Is a directory"}};
    for (const auto& [name, reason] : rows) {
        const program_result run = run_program(
            "zanvik-decode", {"--collect", "mqtt://127.0.0.1:1/z", "--log", path(name)}, {}, 10000);
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find("cannot open the log file " + path(name) + ": " + reason),
                  std::string::npos)
            << run.err;
    }
}

}  // namespace
