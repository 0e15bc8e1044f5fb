// SPDX-License-Identifier: GPL-3.0-or-later
// The event stream: a client that reconnects after the server was stopped
// and started again gets every block it missed (stored meanwhile), from
// the archive, in order and each once, then the live ones as they are
// stored; each event's record is zanvik-decode's record of that block.
#include <filesystem>

#include <gtest/gtest.h>

#include "serve_support.h"

namespace {

using namespace serve_test;
using decode_test::make_temp_directory;
using decode_test::parse_json;

std::vector<std::int64_t> blocks_of(const std::vector<sse_event>& events) {
    std::vector<std::int64_t> blocks;
    for (const sse_event& event : events) {
        if (event.event == "block") {
            blocks.push_back(event_block(event));
        }
    }
    return blocks;
}

std::vector<std::int64_t> counting(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> made;
    for (std::int64_t n = from; n <= to; ++n) {
        made.push_back(n);
    }
    return made;
}

const auto until_block = [](std::int64_t last) {
    return [last](const sse_event& event) {
        return event.event == "block" && event_block(event) >= last;
    };
};

TEST(serve_events, a_restarted_server_catches_a_client_up_with_every_missed_block_in_order) {
    const std::string directory = make_temp_directory();
    const std::string log = simulated_pass(directory, 1500);
    const std::string archive = directory + "/archive.sqlite";
    back_fill(archive, log, 100);

    served_archive server;
    std::string error;
    ASSERT_TRUE(server.start(archive, {}, error)) << error;
    // From the first block: all a reconnecting page could ask.
    const std::vector<sse_event> first =
        read_events(server, "/api/events?after=0", "", until_block(100), 20000);
    ASSERT_EQ(blocks_of(first), counting(1, 100));
    server.stop();

    // Stored while no server ran: more than the live ring holds.
    back_fill(archive, log, 1400);
    ASSERT_TRUE(server.start(archive, {}, error)) << error;
    const std::string last_id = first.back().id;
    std::vector<sse_event> missed;
    std::thread reader([&] {
        missed = read_events(server, "/api/events?after=5", last_id, until_block(1500), 30000);
    });
    // And live ones while the client reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    back_fill(archive, log, 1500);
    reader.join();
    ASSERT_EQ(blocks_of(missed), counting(101, 1500));

    // Each record is the decode tool's of the same block: its fields those
    // of the last housekeeping block, its message the last text block's.
    const std::vector<json_value> records = decoded_records(log);
    const auto names = field_names(get_json(server, "/api/layout"));
    json_value fields = json_value::object();
    json_value message;
    for (std::size_t n = 0; n < records.size(); ++n) {
        const json_value& expected = records[n];
        if (expected["type"] == "Q") {
            fields = json_value::object();
            for (const auto& [window, texts] : expected["fields"].items()) {
                for (const auto& [id, text] : texts.items()) {
                    fields[names.at({window, id})] = text;
                }
            }
        } else if (expected["type"] != "Cmd") {
            message = expected["lines"];
        }
        if (n < 100) {
            continue;
        }
        json_value record;
        ASSERT_TRUE(parse_json(missed[n - 100].data, record, error)) << error;
        ASSERT_EQ(record["number"], n + 1);
        ASSERT_EQ(record["type"], expected["type"]) << n + 1;
        ASSERT_EQ(record["crc"], expected["crc"]) << n + 1;
        ASSERT_EQ(record["fields"], fields) << n + 1;
        ASSERT_EQ(record["message"], message) << n + 1;
    }
    server.stop();
    std::filesystem::remove_all(directory);
}

}  // namespace
