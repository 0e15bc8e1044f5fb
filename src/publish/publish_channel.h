// SPDX-License-Identifier: GPL-3.0-or-later
// The narrow door from the application to the network: the application
// builds messages and hands them over; a channel (the MQTT link of src/net/)
// carries them to a broker. Handing one over never waits for the network, so
// reception goes on whatever the broker does. The application sees the link
// only through the status below.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Name and value pairs sent along with a message (MQTT v5 user properties).
using message_properties = std::vector<std::pair<std::string, std::string>>;

struct publish_message {
    std::string topic;
    std::string payload;
    bool retain = false;
    message_properties properties;
    // For a broker that speaks only MQTT 3.1.1, which has no user properties:
    // the topic that carries them instead ("" sends `topic` without them).
    std::string fallback_topic;
};

enum class link_state {
    connecting,    // the first attempt is under way
    connected,     // the broker has accepted the connection
    reconnecting,  // the connection failed or was lost; the next attempt waits
    stopped,
};

struct link_status {
    link_state state = link_state::connecting;
    std::uint64_t spooled = 0;  // messages kept on disk until the broker takes them
    std::uint64_t queued = 0;   // handed over and not yet acknowledged, spooled ones included
    std::uint64_t acknowledged = 0;
    std::uint64_t dropped = 0;   // lost because the spool was full
    unsigned retry_seconds = 0;  // while reconnecting: the wait before the next attempt
    int mqtt_version = 5;        // the protocol the broker took: 5, or 4 (3.1.1)
    std::string error;           // why the last attempt failed, or ""
    // The spool's last trouble: its bound or the disk full, a damaged record skipped.
    std::string spool_problem;
    // At the end: the file that lists the raw blocks dropped (station, first
    // and last number a line), which the log holds; "" when none was.
    std::string unspooled_file;
};

class publish_channel {
public:
    virtual ~publish_channel() = default;
    virtual void publish(publish_message message) = 0;
    virtual link_status status() const = 0;
};

// "Connected", "Reconnecting", ... as the operator reads it.
const char* link_state_text(link_state state);
