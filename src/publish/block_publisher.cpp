// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/block_publisher.h"

#include <chrono>

#include "intake/routed_block_hook.h"
#include "publish/block_messages.h"

// Sends each routed block as a raw message and a record message, and turns the live housekeeping
// blocks that passed their check into "latest" values too. The listener added here drives
// on_block; publish_latest then sends those values or parks them in latest_held_ for a later block
// or the destructor.
block_publisher::block_publisher(publish_channel& channel, publisher_setup setup)
    : channel_(channel), setup_(std::move(setup)) {
    listener_ = add_routed_block_listener(
        [this](const routed_block& block) { on_block(block.bytes, block.crc_failed); });
}

block_publisher::~block_publisher() {
    // The listener captures this object, so it goes before the held messages and members do.
    remove_routed_block_listener(listener_);
    for (publish_message& message : latest_held_) {
        channel_.publish(std::move(message));
    }
}

void block_publisher::publish_latest(std::vector<publish_message> messages) {
    const auto now = std::chrono::steady_clock::now();
    // After a send at 0 ms, sets at 100 and 150 ms are held, the second replacing the first; one
    // at 200 ms goes out and clears it.
    if (now - latest_sent_ < LATEST_INTERVAL) {
        latest_held_ = std::move(messages);
        return;
    }
    latest_sent_ = now;
    latest_held_.clear();
    for (publish_message& message : messages) {
        channel_.publish(std::move(message));
    }
}

void block_publisher::on_block(const std::uint8_t* bytes, bool crc_failed) {
    block_stamp stamp;
    stamp.station = setup_.station;
    stamp.time = utc_time_text(std::chrono::system_clock::now());
    stamp.number = setup_.block_number();
    setup_.read_record(record_);
    record_.number = stamp.number;
    channel_.publish(raw_message(setup_.prefix, stamp, bytes));
    channel_.publish(block_message(setup_.prefix, stamp, record_));
    // A block that failed its check would put wrong values on a dashboard.
    const bool live = !setup_.live || setup_.live();
    if (live && !crc_failed && record_.housekeeping) {
        publish_latest(latest_messages(setup_.prefix, stamp, record_));
    } else if (!latest_held_.empty() &&
               std::chrono::steady_clock::now() - latest_sent_ >= LATEST_INTERVAL) {
        // Held values passed the test above with their own block, so even a played-back or failed
        // block may release them.
        publish_latest(std::move(latest_held_));
    }
    ++published_;
}
