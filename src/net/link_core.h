// SPDX-License-Identifier: GPL-3.0-or-later
// What the link's two threads share, and what only the network thread
// touches. The mutex guards the first group; the second belongs to the
// network thread alone (libmosquitto's handle is used by that thread only).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/mqtt_link.h"
#include "net/spool_file.h"

struct mosquitto;

using link_clock = std::chrono::steady_clock;

struct inflight_message {
    int mid = 0;
    publish_message message;
};

// A producer that may wait (a back-fill) is held back once this many
// messages wait, and let go when they are down to ROOM_AGAIN: so it makes
// messages in long runs and the network thread is woken for it seldom.
constexpr std::size_t ROOM_LIMIT = 4000;
constexpr std::size_t ROOM_AGAIN = ROOM_LIMIT / 2;

struct link_core {
    explicit link_core(link_config c) : config(std::move(c)) {}

    const link_config config;

    // Shared, under `mutex`.
    mutable std::mutex mutex;
    std::condition_variable changed;  // status or queue moved: wakes flush and wait_for_room
    std::deque<publish_message> incoming;
    std::vector<received_message> received;
    link_status status;
    bool stop_requested = false;
    bool finished = false;  // the thread has persisted what was unsent and ended
    bool event_pending = false;
    bool room_wanted = false;  // a producer waits in wait_for_room
    // The network thread has nothing it can send: a new message wakes it.
    // While it has (it is busy, or waits for the broker's acknowledgements,
    // which wake it), a producer does not poke it for every batch.
    bool thread_idle = true;

    // Pipes: the loop wakes the thread through `wake`; the thread tells the
    // loop through `event`. Both non-blocking.
    int wake_read = -1, wake_write = -1;
    int event_read = -1, event_write = -1;

    // The network thread's own.
    mosquitto* mosq = nullptr;
    bool connected = false;           // CONNACK accepted
    int protocol = 5;                 // MQTT 5, or 4 (3.1.1) for a broker that refused 5
    bool protocol_known = false;      // a broker took `protocol`: no more switching
    bool try_other_protocol = false;  // this attempt showed the broker wants the other one
    bool lost = false;                // set by a callback: the session is to be torn down
    std::string failure;              // why, for the status
    spool_file spool;
    // In the order handed to the broker; acknowledgements come in that
    // order almost always, so the one acknowledged is found at the front.
    std::deque<inflight_message> inflight;
    // Messages handed to libmosquitto unacknowledged: the configured window,
    // or less when the broker takes fewer at a time (its Receive Maximum):
    // more would only wait in libmosquitto's own queue, which it walks
    // for every acknowledgement.
    std::size_t window = 0;
    std::deque<publish_message> resend;  // unacknowledged when a connection was lost
    unsigned retry_ms = 0;
    link_clock::time_point next_attempt{};
    std::uint64_t acknowledged = 0;
    std::uint64_t dropped = 0;
    // The raw blocks not spooled, as ranges of each station's numbers.
    std::map<std::string, std::vector<std::pair<std::uint64_t, std::uint64_t>>> unspooled;
};

// The network thread's body (mqtt_session.cpp).
void run_link(const std::shared_ptr<link_core>& core);
