// SPDX-License-Identifier: GPL-3.0-or-later
// The link against a real broker: what waits in a full spool and what comes
// while it replays all reach the broker, in order; nothing is dropped while
// the link is up.
#include <filesystem>

#include <memory>

#include <gtest/gtest.h>

#include "broker_support.h"
#include "decode_support.h"
#include "net/mqtt_link.h"
#include "net/spool_file.h"

namespace {

using namespace decode_test;

publish_message numbered(int n) {
    publish_message message;
    message.topic = "zanvik/north/raw";
    message.payload = "block " + std::to_string(n);
    return message;
}

class mqtt_link_test : public broker_fixture {};

TEST_F(mqtt_link_test, new_messages_queue_behind_a_full_spool_while_connected) {
    ASSERT_TRUE(broker.start());
    const std::string spool_path = path("north.spool");
    std::uint64_t full = 0;
    {
        // An outage filled the spool to its bound.
        spool_file spool;
        std::string error;
        ASSERT_TRUE(spool.open(spool_path, 1 << 30, error)) << error;
        for (int n = 0; n < 2000; ++n) {
            ASSERT_TRUE(spool.append(numbered(n)));
        }
        full = SPOOL_HEADER_SIZE + spool.size_bytes();
    }
    test_subscriber subscriber(broker, {"zanvik/north/raw"}, "%p", path("sub.txt"), "watcher");
    ASSERT_TRUE(subscriber.wait_subscribed(broker));

    link_config config;
    std::string error;
    ASSERT_TRUE(parse_mqtt_url(broker.url(), config.url, error));
    config.client_id = "zanvik-north-test";
    config.spool_path = spool_path;
    config.spool_limit = full;
    mqtt_link link(config);
    ASSERT_TRUE(link.start(error)) << error;
    ASSERT_TRUE(wait_until([&] { return link.status().state == link_state::connected; }, 20000));
    for (int n = 2000; n < 4000; ++n) {
        link.publish(numbered(n));
    }
    EXPECT_TRUE(link.flush(std::chrono::seconds(60)));
    EXPECT_EQ(link.status().dropped, 0u);
    link.stop();

    ASSERT_TRUE(subscriber.wait_lines(4000));
    const std::vector<std::string> lines = subscriber.lines();
    ASSERT_EQ(lines.size(), 4000u);
    for (int n = 0; n < 4000; ++n) {
        ASSERT_EQ(lines[static_cast<std::size_t>(n)], numbered(n).payload);
    }
}

// In an outage the spool's bound can be reached: what did not fit is
// counted, and the raw blocks among it are listed as ranges of each
// station's numbers, for sending again from the log.
TEST_F(mqtt_link_test, blocks_beyond_a_full_spool_in_an_outage_are_listed) {
    const auto raw = [](int n) {
        publish_message message = numbered(n);
        message.properties = {{"station", "north"}, {"block", std::to_string(n)}};
        return message;
    };
    link_config config;
    std::string error;
    ASSERT_TRUE(parse_mqtt_url("mqtt://127.0.0.1:" + std::to_string(free_port()) + "/zanvik",
                               config.url, error));
    config.client_id = "zanvik-north-outage";
    config.spool_path = path("north.spool");
    config.spool_limit = SPOOL_HEADER_SIZE + 10 * spool_record_size(raw(10));
    auto link = std::make_unique<mqtt_link>(config);
    ASSERT_TRUE(link->start(error)) << error;
    for (int n = 10; n < 40; ++n) {
        link->publish(raw(n));
    }
    link->publish(numbered(99));  // no block number: counted, not listed
    link->stop();
    const link_status status = link->status();
    link.reset();  // its spool is free for the next
    EXPECT_EQ(status.spooled, 10u);
    EXPECT_EQ(status.dropped, 21u);
    EXPECT_EQ(status.unspooled_file, path("north.spool.unsent"));
    EXPECT_EQ(read_file(path("north.spool.unsent")), "north 20 39\n");

    // With the run's log known, each range says where in it the blocks lie
    // (block n is its block n - 1 + log_first_block); the list grows.
    config.log_path = path("north.DAT");
    config.log_first_block = 100;
    mqtt_link next(config);
    ASSERT_TRUE(next.start(error)) << error;
    for (int n = 50; n < 70; ++n) {
        next.publish(raw(n));
    }
    next.stop();
    EXPECT_EQ(read_file(path("north.spool.unsent")),
              "north 20 39\nnorth 50 69 149 " + path("north.DAT") + "\n");
}

}  // namespace
