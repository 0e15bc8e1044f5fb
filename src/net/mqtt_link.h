// SPDX-License-Identifier: GPL-3.0-or-later
// The MQTT link: a connection to one broker that publishes what the
// application hands over and, for a collector, receives what it subscribed to.
//
// Threading: a network thread of the link's own does everything that may
// wait: name resolution, connecting, TLS, reading and writing the socket, the
// back-off between attempts and the spool file. The caller's thread (the
// message loop) only appends to a queue under a mutex and reads the status; it
// never waits for the network. The thread tells the loop of a changed status
// or of received messages through a pipe (event_descriptor), which the loop
// watches like any other descriptor, so everything the loop does with the
// results happens on the loop's own thread.
//
// Delivery: every message goes at QoS 1 and counts as delivered only when the
// broker acknowledges it. Messages sent and not acknowledged when a connection
// is lost are sent again first on the next one (a subscriber may see a
// duplicate, never a gap); while there is no connection everything goes to the
// spool, which is replayed in order before anything newer.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/credentials.h"
#include "net/mqtt_url.h"
#include "publish/publish_channel.h"

struct link_config {
    mqtt_url url;
    std::optional<mqtt_credentials> credentials;
    std::string ca_file;    // TLS: "" trusts the system's certificate authorities
    std::string client_id;  // unique per running program, or stable for a kept session
    // Above 0: a session the broker keeps (with its subscriptions and the
    // messages that arrive for them) this many seconds after a disconnection,
    // under the stable client id; 0: a clean session.
    unsigned session_expiry_seconds = 0;
    std::string spool_path;  // "" for a link that only subscribes
    // The log that holds this run's raw blocks: block number n is its block
    // n - 1 + log_first_block (from 0). Raw blocks that find no room in the
    // spool are listed with it, to be sent again from it. "": no such log.
    std::string log_path;
    std::uint64_t log_first_block = 0;
    std::uint64_t spool_limit = 256ull << 20;
    std::vector<std::string> subscriptions;  // topic filters, at QoS 1
    // Presence: "online", retained, on this topic once connected, and
    // "offline" when the link stops or (the broker's last will) is lost.
    std::string presence_topic;
    unsigned first_retry_ms = 500;  // doubled after every failed attempt...
    unsigned max_retry_ms = 16000;  // ...up to this
    // Messages handed to the broker unacknowledged; fewer when the broker's
    // Receive Maximum (MQTT 5) says it takes fewer at a time.
    unsigned window = 500;
};

struct received_message {
    std::string topic;
    std::string payload;
    message_properties properties;
    bool retained = false;  // the broker's retained copy, sent on subscribing
};

struct link_core;

class mqtt_link : public publish_channel {
public:
    explicit mqtt_link(link_config config);
    mqtt_link(const mqtt_link&) = delete;
    mqtt_link& operator=(const mqtt_link&) = delete;
    ~mqtt_link() override;

    // Opens the spool and starts the network thread; the first connection
    // attempt runs there. False with a message when the spool cannot be used.
    bool start(std::string& error);
    // The damaged records that opening the spool found and skipped, one
    // line each (after start).
    std::vector<std::string> spool_damage() const;
    void publish(publish_message message) override;
    link_status status() const override;

    // Readable whenever the status changed or messages arrived.
    int event_descriptor() const;
    // Empties the event pipe and returns what arrived since the last call.
    std::vector<received_message> take_received();

    // Waits until the broker has acknowledged everything handed over, at most
    // `timeout`; false when something is still waiting (it stays spooled).
    bool flush(std::chrono::milliseconds timeout);
    // Waits while many messages wait in memory, for a producer that may be
    // paced (a back-fill); the loop of the viewer never calls it.
    void wait_for_room();
    // Stops the thread; what is unsent goes to the spool for the next run.
    void stop();

private:
    std::shared_ptr<link_core> core_;
    std::thread thread_;
    std::vector<std::string> damage_;
};

// A client id that no other running program uses: "zanvik-<station>-<pid>".
std::string unique_client_id(const std::string& station);
// The machine's host name, the default station name.
std::string host_station_name();
