// SPDX-License-Identifier: GPL-3.0-or-later
// Publishes every routed block, live or played back, through a channel: it
// listens on the router's hook and turns each block into the messages of
// block_messages.h. The same code serves the viewer and zanvik-decode; each
// program says how it reads a block's record and number.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "publish/publish_channel.h"
#include "records/block_record.h"

struct publisher_setup {
    std::string prefix;   // the topic prefix of the broker address
    std::string station;  // one topic level
    // Fills the record of the block routed last (from the decoded record).
    std::function<void(block_record&)> read_record;
    // The number of the block routed last.
    std::function<std::uint64_t()> block_number;
    // Whether the block routed last came live from the modem (null: every
    // block does). Played-back blocks go out as raw blocks and records, but
    // never as the retained "latest" values: a dashboard shows now, not the
    // values of a pass long gone stamped with today's time.
    std::function<bool()> live;
};

class block_publisher {
public:
    block_publisher(publish_channel& channel, publisher_setup setup);
    block_publisher(const block_publisher&) = delete;
    block_publisher& operator=(const block_publisher&) = delete;
    ~block_publisher();

    std::uint64_t published_blocks() const { return published_; }

private:
    void on_block(const std::uint8_t* bytes, bool crc_failed);
    void publish_latest(std::vector<publish_message> messages);

    publish_channel& channel_;
    publisher_setup setup_;
    int listener_ = 0;
    block_record record_;
    std::uint64_t published_ = 0;
    // The retained "latest" values go at most every LATEST_INTERVAL: a
    // dashboard needs only the last, and a file played at full speed would
    // otherwise send four of them for every housekeeping block. The newest
    // held back goes with the next block after the interval, or at the end.
    std::chrono::steady_clock::time_point latest_sent_{};
    std::vector<publish_message> latest_held_;
};

inline constexpr std::chrono::milliseconds LATEST_INTERVAL{200};
