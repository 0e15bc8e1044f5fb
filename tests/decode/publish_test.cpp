// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --publish against a real broker that each test starts: a
// log file published block for block, paced by --rate, the retained latest
// values, and credentials refused or wrong.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "broker_support.h"
#include "common/block.h"
#include "decode_support.h"

namespace {

using namespace decode_test;

// Each test takes a log written by modem_log, runs zanvik-decode on it as a separate program and
// compares what subscribers received with the log's own bytes. Subscribers must be confirmed
// before the run starts, since a broker does not hand ordinary messages to those who come later.
// The exception is the retained latest values, which are asked for after the run. The spool and
// its .unsent list lie under the test's directory, so they carry state from one run to the next
// within a test.
class publish_test : public broker_fixture {
protected:
    // The station is part of the file name, so this path holds only for runs given --station
    // north.
    std::string spool_path() const {
        return directory + "/config/zanvik/spool/zanvik-decode-north.spool";
    }
    // The mode is set by chmod after the write, so the umask has no say in it: 0644 stays readable
    // by others, 0600 does not. Each call in a test uses the same path.
    std::string credentials(const std::string& text, mode_t mode) const {
        const std::string file = path("broker.cred");
        write_file(file, text);
        ::chmod(file.c_str(), mode);
        return file;
    }
};

// The block record as published: the tool's JSON line with the station and
// the time added at its end.
std::string without_stamp(const std::string& published, const std::string& station) {
    // A wrong stamp comes back as a text that says so instead of a record, so the caller's
    // comparison fails and shows the reason.
    const std::string marker = ", \"station\": \"" + station + "\", \"time\": \"";
    const std::size_t at = published.rfind(marker);
    // An empty message has no marker, so the first test already returns and back() is not called
    // on an empty string.
    if (at == std::string::npos || published.back() != '}') {
        return "no stamp in " + published;
    }
    // What follows the marker is 24 characters of time plus the closing quote and brace, 26 in
    // all. The size is tested first, which keeps index 10 and substr(23) in range.
    const std::string time = published.substr(at + marker.size());
    // "2026-01-01T00:00:00.000Z\"}"
    if (time.size() != 26 || time[10] != 'T' || time.substr(23) != "Z\"}") {
        return "bad time in " + published;
    }
    // The cut takes the closing brace along with the stamp, so one is put back to match the line
    // in the tool's own output.
    return published.substr(0, at) + "}";
}

// Two subscribers listen on the same raw topic, one for the payload and one for the properties.
// The payload is taken as hex because a binary block may hold newline bytes, and message i must be
// line i.
TEST_F(publish_test, a_log_file_reaches_a_subscriber_block_for_block) {
    ASSERT_TRUE(broker.start());
    const std::string log = modem_log(directory, 40, {"--flip-every", "4"});
    test_subscriber raw(broker, {"zanvik/north/raw"}, "%x", path("raw.txt"), "sub-raw");
    test_subscriber tags(broker, {"zanvik/north/raw"}, "%P", path("tags.txt"), "sub-tags");
    test_subscriber records(broker, {"zanvik/north/block"}, "%p", path("block.txt"), "sub-block");
    ASSERT_TRUE(raw.wait_subscribed(broker) && tags.wait_subscribed(broker) &&
                records.wait_subscribed(broker));

    const program_result run = run_program("zanvik-decode",
                                           {log, "--publish", broker.url(), "--station", "north",
                                            "--format", "jsonl", "-o", path("out.jsonl")},
                                           {config_env});
    ASSERT_EQ(run.status, 0) << run.err;
    // The end of the run does not mean that the subscribers have written everything out, so the
    // lines are awaited before they are read and indexed.
    ASSERT_TRUE(raw.wait_lines(40) && tags.wait_lines(40) && records.wait_lines(40));

    const std::string file = read_file(log);
    const std::vector<std::string> expected = split_lines(read_file(path("out.jsonl")));
    ASSERT_EQ(expected.size(), 40u);
    const std::vector<std::string> raw_lines = raw.lines();
    const std::vector<std::string> tag_lines = tags.lines();
    const std::vector<std::string> record_lines = records.lines();
    int failed = 0;
    for (std::size_t i = 0; i < 40; ++i) {
        const std::string block = file.substr(i * DATA_BLOCK_SIZE, DATA_BLOCK_SIZE);
        EXPECT_EQ(raw_lines[i], hex_of(block)) << "block " << i + 1;
        // The flag sits in the block's first byte. The cast keeps a char with its top bit set from
        // being sign-extended before the mask.
        failed += (static_cast<unsigned char>(block[0]) & BAD_CRC_FLAG) != 0 ? 1 : 0;
        EXPECT_EQ(without_stamp(record_lines[i], "north"), expected[i]);
        const std::string& properties = tag_lines[i];
        EXPECT_NE(properties.find("station:north"), std::string::npos) << properties;
        EXPECT_NE(properties.find("block:" + std::to_string(i + 1)), std::string::npos);
        EXPECT_NE(properties.find("time:20"), std::string::npos) << properties;
    }
    EXPECT_GT(failed, 0);  // flagged blocks go out as logged, flag and all
    EXPECT_EQ(raw_lines.size(), 40u);
}

// A back-fill is history: its blocks go out as raw blocks and records, but
// the retained "latest" values stay what the live station last said.
TEST_F(publish_test, a_back_fill_leaves_the_latest_values_alone) {
    ASSERT_TRUE(broker.start());
    const std::string log = modem_log(directory, 30, {"--flip-every", "5"});
    test_subscriber records(broker, {"zanvik/north/block"}, "%p", path("block.txt"), "sub-rec");
    ASSERT_TRUE(records.wait_subscribed(broker));
    const program_result run = run_program(
        "zanvik-decode", {log, "--publish", broker.url(), "--station", "north", "-o", "/dev/null"},
        {config_env});
    ASSERT_EQ(run.status, 0) << run.err;
    // All thirty records have passed through the broker before the latest values are asked for, so
    // finding none cannot mean that nothing was published.
    ASSERT_TRUE(records.wait_lines(30));
    test_subscriber latest(broker, {"zanvik/north/latest/+"}, "%t %p", path("latest.txt"),
                           "sub-latest", false, {"--retained-only", "-W", "2"});
    // Retained messages come right after a subscription. Their absence cannot be waited for, so a
    // fixed second is allowed for one to show up.
    ASSERT_TRUE(latest.wait_subscribed(broker));
    ::usleep(1000000);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(latest.lines().empty()) << latest.lines().front();
}

TEST_F(publish_test, rate_paces_the_back_fill) {
    ASSERT_TRUE(broker.start());
    const std::string log = modem_log(directory, 8);
    test_subscriber raw(broker, {"zanvik/+/raw"}, "%x", path("raw.txt"), "sub-rate");
    ASSERT_TRUE(raw.wait_subscribed(broker));
    // The steady clock does not jump when the system time is set. Eight blocks have seven gaps of
    // 100 ms between them, hence 700 ms and not 800; there is no upper limit, as a slow machine
    // may take longer.
    const auto started = std::chrono::steady_clock::now();
    const program_result run = run_program(
        "zanvik-decode",
        {log, "--publish", broker.url(), "--station", "north", "--rate", "10", "-o", "/dev/null"},
        {config_env});
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(run.status, 0) << run.err;
    // Eight blocks at ten a second take at least 0.7 s, however fast the machine.
    EXPECT_GE(took, std::chrono::milliseconds(700));
    EXPECT_TRUE(raw.wait_lines(8));
}

// No broker is started here: the refusal has to come from the file's mode alone, before a
// connection matters.
TEST_F(publish_test, a_credentials_file_others_may_read_is_refused) {
    const std::string log = modem_log(directory, 3);
    const std::string file = credentials("north:s3cret\n", 0644);
    const program_result run = run_program("zanvik-decode",
                                           {log, "--publish", "mqtt://127.0.0.1:1/zanvik",
                                            "--station", "north", "--credentials", file},
                                           {config_env});
    // Status 1 is a refusal while running; the usage errors below give 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("may be read by others"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // Usage errors for what belongs elsewhere.
    EXPECT_EQ(run_program("zanvik-decode", {log, "--station", "north"}, {config_env}).status, 2);
    EXPECT_EQ(run_program("zanvik-decode", {log, "--publish", "http://x/z"}, {config_env}).status,
              2);
}

TEST_F(publish_test, a_wrong_password_is_told_once_retried_and_the_blocks_kept) {
    broker.require_password("north", "right");
    ASSERT_TRUE(broker.start());
    const std::string first = modem_log(directory, 5);
    const std::string file = first.substr(0, first.rfind('/')) + "/first.DAT";
    // The first log is moved aside before modem_log writes in this directory again, as its five
    // blocks are compared at the end.
    std::filesystem::rename(first, file);
    const program_result refused =
        run_program("zanvik-decode",
                    {file, "--publish", broker.url(), "--station", "north", "--credentials",
                     credentials("north:wrong\n", 0600), "-o", "/dev/null"},
                    {config_env});
    EXPECT_EQ(refused.status, 1) << refused.err;  // told, not crashed
    int refusals = 0;
    for (const std::string& line : split_lines(refused.err)) {
        refusals += line.find("refused") != std::string::npos ? 1 : 0;
    }
    // Said once although the connection is tried at least three times, as the broker's log shows
    // below.
    EXPECT_EQ(refusals, 1) << refused.err;
    EXPECT_NE(refused.err.find("wait in the spool"), std::string::npos) << refused.err;
    // Tried again, with pauses that grow: a few attempts, not a flood.
    const int attempts = broker.count_in_log("New connection from");
    EXPECT_GE(attempts, 3) << broker.log();
    EXPECT_LE(attempts, 12) << broker.log();
    // The second half rests on this: without kept blocks there would be nothing for the next run
    // to send first. It is read before the subscriber below connects, as is the count of
    // connections.
    ASSERT_GT(std::filesystem::file_size(spool_path()), 0u);

    // With the right password the next run sends the kept blocks first.
    test_subscriber raw(broker, {"zanvik/north/raw"}, "%x", path("raw.txt"), "sub-after", false,
                        {"-u", "north", "-P", "right"});
    ASSERT_TRUE(raw.wait_subscribed(broker));
    const std::string second = modem_log(directory, 1, {"--seed", "9"});
    const program_result accepted =
        run_program("zanvik-decode",
                    {second, "--publish", broker.url(), "--station", "north", "--credentials",
                     credentials("north:right\n", 0600), "-o", "/dev/null"},
                    {config_env});
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    // Five kept blocks and one new: messages 0 to 4 must be the first log in its order, message 5
    // the second log.
    ASSERT_TRUE(raw.wait_lines(6));
    const std::vector<std::string> got = raw.lines();
    const std::string kept = read_file(file);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(got[i], hex_of(kept.substr(i * DATA_BLOCK_SIZE, DATA_BLOCK_SIZE)));
    }
    EXPECT_EQ(got[5], hex_of(read_file(second)));
    // The spool file is emptied, not removed; file_size would throw if it were gone.
    EXPECT_EQ(std::filesystem::file_size(spool_path()), 0u);
}

}  // namespace

namespace {

using namespace decode_test;

// Raw blocks that an earlier run's outage left out of the full spool are
// listed with their log; the next run sends exactly those from it (before
// its own), with their numbers, and the list then holds only what could not
// be read.
TEST_F(publish_test, blocks_the_spool_could_not_hold_are_sent_again_from_their_log) {
    ASSERT_TRUE(broker.start());
    const std::string earlier = modem_log(directory, 12, {"--flip-every", "5"});
    std::filesystem::rename(earlier, path("earlier.DAT"));
    const std::string now = modem_log(directory, 3);
    // No run has made the spool directory yet, so the test does. The list it plants has one range
    // whose log exists and one whose log was never written, so a single run meets both outcomes.
    std::filesystem::create_directories(std::filesystem::path(spool_path()).parent_path());
    // Blocks 5 to 9 of the earlier run, its log's blocks 4 to 8.
    write_file(spool_path() + ".unsent",
               "north 5 9 4 " + path("earlier.DAT") + "\nnorth 1 2 0 " + path("gone.DAT") + "\n");
    test_subscriber raw(broker, {"zanvik/north/raw"}, "%x", path("raw.txt"), "sub-raw");
    test_subscriber tags(broker, {"zanvik/north/raw"}, "%P", path("tags.txt"), "sub-tags");
    ASSERT_TRUE(raw.wait_subscribed(broker) && tags.wait_subscribed(broker));

    const program_result run = run_program(
        "zanvik-decode", {now, "--publish", broker.url(), "--station", "north", "-o", "/dev/null"},
        {config_env});
    // A range that cannot be read is told on stderr but does not fail the run.
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(raw.wait_lines(8) && tags.wait_lines(8));
    const std::string old_blocks = read_file(path("earlier.DAT"));
    const std::string new_blocks = read_file(now);
    for (std::size_t i = 0; i < 8; ++i) {
        const bool resent = i < 5;
        // Message 0 is block 4 of the old log, counted from zero, and message 4 its block 8;
        // message 5 is block 0 of the new log.
        const std::string block =
            resent ? old_blocks.substr((4 + i) * DATA_BLOCK_SIZE, DATA_BLOCK_SIZE)
                   : new_blocks.substr((i - 5) * DATA_BLOCK_SIZE, DATA_BLOCK_SIZE);
        EXPECT_EQ(raw.lines()[i], hex_of(block)) << "message " << i;
        // Numbers count from one within their own run: messages 0 to 4 carry 5 to 9 as listed,
        // messages 5 to 7 carry 1 to 3.
        const std::string number = std::to_string(resent ? 5 + i : i - 4);
        EXPECT_NE(tags.lines()[i].find("block:" + number), std::string::npos) << tags.lines()[i];
    }
    EXPECT_NE(run.err.find("publish: 5 blocks that an earlier run could not spool are sent again"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("cannot send again from its log: north 1 2 0 " + path("gone.DAT")),
              std::string::npos)
        << run.err;
    // The range that was sent is gone from the list, the other is kept word for word.
    EXPECT_EQ(read_file(spool_path() + ".unsent"), "north 1 2 0 " + path("gone.DAT") + "\n");

    // Nothing is sent twice: the next run finds only the unreadable range.
    const program_result again = run_program(
        "zanvik-decode", {now, "--publish", broker.url(), "--station", "north", "-o", "/dev/null"},
        {config_env});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("sent again"), std::string::npos) << again.err;
}

}  // namespace
