// SPDX-License-Identifier: GPL-3.0-or-later
// Broker addresses and station names as settings and command lines give them.
#include <gtest/gtest.h>

#include "net/mqtt_url.h"
#include "net/topic_text.h"

namespace {

// Feeds broker addresses, station names and raw topic text to their checkers and compares the
// parsed parts or the reason for refusal. Address prefixes and station names both end up under the
// topic text rules, which the last test checks first directly and then through each of the two
// callers.
TEST(mqtt_url, reads_scheme_host_port_and_prefix) {
    struct row {
        const char* text;
        const char* host;
        int port;
        bool tls;
        const char* prefix;
    };
    // Without a port the scheme decides: 1883 for mqtt, 8883 for mqtts. Without a path the prefix
    // is "zanvik". Slashes around the prefix are dropped, those inside it stay, and an IPv6 host
    // loses its brackets.
    const row rows[] = {
        {"mqtt://broker.example:1884/zanvik", "broker.example", 1884, false, "zanvik"},
        {"mqtt://broker.example", "broker.example", 1883, false, "zanvik"},
        {"mqtts://broker.example/mission/ground", "broker.example", 8883, true, "mission/ground"},
        {"mqtt://10.0.0.5:1883//zanvik/", "10.0.0.5", 1883, false, "zanvik"},
        {"mqtt://[::1]:2000/z", "::1", 2000, false, "z"},
        {"mqtts://[fe80::1]/z", "fe80::1", 8883, true, "z"},
    };
    for (const row& r : rows) {
        mqtt_url url;
        std::string error;
        ASSERT_TRUE(parse_mqtt_url(r.text, url, error)) << r.text << ": " << error;
        EXPECT_EQ(url.host, r.host) << r.text;
        EXPECT_EQ(url.port, r.port) << r.text;
        EXPECT_EQ(url.tls, r.tls) << r.text;
        EXPECT_EQ(url.prefix, r.prefix) << r.text;
    }
    mqtt_url v6;
    std::string error;
    ASSERT_TRUE(parse_mqtt_url("mqtt://[::1]:2000/z", v6, error));
    // The host is stored as "::1", so text() has to put the brackets back; otherwise the port
    // could not be told from the address.
    EXPECT_EQ(v6.text(), "mqtt://[::1]:2000/z");
}

TEST(mqtt_url, refuses_what_is_no_broker_address) {
    // Ports 0 and 65536 lie just outside the valid range, and "12a" must not be read as 12. '+'
    // and '#' are MQTT wildcards, which a topic to publish on may not contain.
    const char* texts[] = {
        "http://broker/zanvik", "broker:1883",         "mqtt://",           "mqtt://:1883/z",
        "mqtt://host:0/z",      "mqtt://host:65536/z", "mqtt://host:12a/z", "mqtt://[::1/z",
        "mqtt://host/zan+vik",  "mqtt://host/#",       "mqtt://ho st/z",    "mqtt://user@host/z",
        "mqtts://[[\x17]:83/z", "mqtt://[::1]x/z",     "mqtt://[abc]/z",
    };
    for (const char* text : texts) {
        mqtt_url url;
        std::string error;
        EXPECT_FALSE(parse_mqtt_url(text, url, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(station_name, is_one_topic_level) {
    std::string error;
    EXPECT_TRUE(valid_station_name("north-1", error));
    EXPECT_TRUE(valid_station_name("Station A", error));
    // A slash would split the name into two topic levels.
    for (const char* bad : {"", "a/b", "a+", "#", "tab\there"}) {
        EXPECT_FALSE(valid_station_name(bad, error)) << bad;
    }
    EXPECT_FALSE(valid_station_name(std::string(65, 'x'), error));
}

// Topic text is UTF-8 without control characters; the reason names the byte.
TEST(topic_text, names_the_first_problem) {
    // Positions count bytes from 1 and point at the first byte of a bad sequence: "cut" fills
    // bytes 1 to 3, so its unfinished character is at 4. C0 AF is an overlong '/', ED A0 80 the
    // surrogate U+D800, and F4 90 80 80 would be U+110000, past the last code point. An empty
    // problem means the text is accepted.
    const std::pair<const char*, const char*> rows[] = {
        {"z\xC3\xBCrich", ""},
        {"\xE2\x82\xAC uro", ""},
        {"\xF0\x9F\x9B\xB0", ""},
        {"bell\a", "a control character (0x07) at byte 5"},
        {"del\x7F", "a control character (0x7F) at byte 4"},
        {"c1\xC2\x85", "a control character (U+0085) at byte 3"},
        {"\xC3(", "invalid UTF-8 at byte 1"},
        {"over\xC0\xAF", "invalid UTF-8 at byte 5"},
        {"surrogate\xED\xA0\x80", "invalid UTF-8 at byte 10"},
        {"cut\xE2\x82", "invalid UTF-8 at byte 4"},
        {"high\xF4\x90\x80\x80", "invalid UTF-8 at byte 5"},
    };
    for (const auto& [text, problem] : rows) {
        EXPECT_EQ(topic_text_problem(text), problem) << text;
    }
    mqtt_url url;
    std::string error;
    // The position counts within the prefix, not the whole address: the tab follows "zan", so it
    // is byte 4.
    EXPECT_FALSE(parse_mqtt_url("mqtt://host/zan\tvik", url, error));
    EXPECT_EQ(error,
              "the topic prefix of the broker address holds a control character (0x09) at "
              "byte 4");
    // E8 opens a three-byte sequence, but 'v' cannot continue it.
    EXPECT_FALSE(valid_station_name("gen\xE8ve", error));
    EXPECT_EQ(error, "the station name holds invalid UTF-8 at byte 4");
}

}  // namespace
