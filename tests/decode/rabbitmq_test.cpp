// SPDX-License-Identifier: GPL-3.0-or-later
// Publishing and collecting through Debian's RabbitMQ, whose MQTT plugin
// speaks 3.1.1 only: the link falls back to it, the blocks' numbers and
// times travel in the topic, and the collector's session (a durable queue
// there) keeps what stations publish while it is away.
#include <signal.h>

#include <gtest/gtest.h>

#include "broker_support.h"
#include "common/block.h"
#include "decode_support.h"
#include "rabbitmq_support.h"

namespace {

using namespace decode_test;

// Runs the real zanvik-decode program as publishers and as a collector against a RabbitMQ node
// private to the test, then compares the merged log with the pass that both stations' files were
// cut from. Setup prepares the temporary directory, the configuration path and epmd; the test
// itself starts the node, because publish() takes its URL from there. Teardown goes the other way:
// collector, node, epmd, and the directory last, since the others keep their files in it.
class rabbitmq_test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rabbitmq_installed()) {
            GTEST_SKIP() << "RabbitMQ is not installed (scripts/setup installs it)";
        }
        directory = make_temp_directory();
        // Handed to each zanvik-decode run, so that the user's own configuration is neither read
        // nor changed.
        config_env = "XDG_CONFIG_HOME=" + directory + "/config";
        std::filesystem::create_directories(directory + "/config/zanvik");
        ASSERT_TRUE(test_rabbitmq::start_epmd(directory));
    }
    void TearDown() override {
        // kill() takes a pid of 0 or below as a process group or as every process, so only a
        // positive one may reach it.
        if (collector.pid > 0) {
            ::kill(collector.pid, SIGKILL);
            wait_program(collector);
        }
        rabbit.reset();
        test_rabbitmq::stop_epmd();
        // Teardown runs after a skipped setup too, and the directory's name is then still empty.
        if (!directory.empty()) {
            std::filesystem::remove_all(directory);
        }
    }
    std::string path(const std::string& name) const { return directory + "/" + name; }

    int publish(const std::string& file, const std::string& station) {
        return run_program(
                   "zanvik-decode",
                   {file, "--publish", rabbit->url(), "--station", station, "-o", "/dev/null"},
                   {config_env})
            .status;
    }

    std::string directory;
    std::string config_env;
    std::unique_ptr<test_rabbitmq> rabbit;
    running_program collector;
};

// `last` is exclusive: 0 and 40 give blocks 0 to 39.
std::string joined_blocks(const std::string& bytes, std::size_t first, std::size_t last) {
    return bytes.substr(first * DATA_BLOCK_SIZE, (last - first) * DATA_BLOCK_SIZE);
}

TEST_F(rabbitmq_test, stations_and_the_collector_speak_3_1_1_and_nothing_is_lost_while_away) {
    rabbit = std::make_unique<test_rabbitmq>(directory, "single");
    ASSERT_TRUE(rabbit->start()) << rabbit->log();
    const std::string pass = read_file(modem_log(directory, 60));
    write_file(path("north.DAT"), joined_blocks(pass, 0, 40));
    // South repeats blocks 20 to 39 of north and adds 40 to 59, so the merged log equals the pass
    // only if the twenty shared blocks are stored once.
    write_file(path("south.DAT"), joined_blocks(pass, 20, 60));
    const std::vector<std::string> args = {"--collect",        rabbit->url(), "--log",
                                           path("merged.DAT"), "-o",          path("collect.txt")};
    collector = start_program("zanvik-decode", args, {config_env}, path("collect.err"));
    ASSERT_TRUE(wait_until(
        [&] { return read_file(path("collect.err")).find("Connected") != std::string::npos; },
        30000));
    EXPECT_NE(read_file(path("collect.err")).find("(MQTT 3.1.1)"), std::string::npos)
        << read_file(path("collect.err"));
    ASSERT_EQ(publish(path("north.DAT"), "north"), 0);
    ASSERT_TRUE(wait_until([&] { return split_lines(read_file(path("collect.txt"))).size() >= 40; },
                           30000));
    ::kill(collector.pid, SIGTERM);
    // Waiting for the exit makes sure that the collector is gone before south publishes.
    ASSERT_EQ(wait_program(collector), 0);

    // South publishes while the collector is away; its queue keeps them.
    ASSERT_EQ(publish(path("south.DAT"), "south"), 0);
    std::vector<std::string> again = args;
    // Only the output file, the last argument, changes. Lines left by the first run therefore
    // cannot satisfy the wait below, while the log goes on growing in the same place.
    again.back() = path("again.txt");
    collector = start_program("zanvik-decode", again, {config_env}, path("collect.err"));
    ASSERT_TRUE(
        wait_until([&] { return split_lines(read_file(path("again.txt"))).size() >= 40; }, 30000))
        << read_file(path("collect.err"));
    ::kill(collector.pid, SIGTERM);
    EXPECT_EQ(wait_program(collector), 0);
    // Compared inside EXPECT_TRUE so that a mismatch prints a block count and not two binary
    // files.
    EXPECT_TRUE(read_file(path("merged.DAT")) == pass)
        << read_file(path("merged.DAT")).size() / DATA_BLOCK_SIZE << " blocks";
}

}  // namespace
