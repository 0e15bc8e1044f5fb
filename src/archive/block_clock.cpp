// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/block_clock.h"

namespace {

// Gives the blocks of one stream their times from the few that carry a time themselves. Such a
// block becomes the anchor, and others are placed by counting blocks from it at a fixed interval.
// Blocks before the first anchor are held, then timed backwards from it, or from a fallback time
// when finish() is called. Blocks must be added in stream order, since their position is all that
// separates them.
constexpr std::size_t SECONDS_OFFSET = 489;
constexpr std::size_t MINUTES_OFFSET = 490;
constexpr std::size_t HOURS_OFFSET = 491;
constexpr std::size_t DAY_OFFSET = 492;
// 1 January 1978 in seconds since 1970.
constexpr std::int64_t DAY_EPOCH = 252460800;

}  // namespace

bool carried_time(const std::uint8_t* bytes, std::int64_t& time_ms) {
    if (bytes[0] != 'Q') {
        return false;  // another type, or a failed CRC (bit 7 set)
    }
    // The day is stored low byte first: bytes 2 and 1 give 2 + 256 = 258.
    const std::int64_t day = bytes[DAY_OFFSET] | (bytes[DAY_OFFSET + 1] << 8);
    // Day 1 at 00:01:05 gives 252460800 + 86400 + 65 = 252547265 seconds.
    const std::int64_t seconds = DAY_EPOCH + day * 86400 + bytes[HOURS_OFFSET] * 3600 +
                                 bytes[MINUTES_OFFSET] * 60 + bytes[SECONDS_OFFSET];
    time_ms = seconds * 1000;
    return true;
}

void block_clock::add(archived_block&& block, std::vector<archived_block>& timed) {
    // Every block is counted, held or not, because the differences between indexes are what the
    // times are worked out from.
    const std::uint64_t index = count_++;
    std::int64_t own = 0;
    if (carried_time(block.bytes.data(), own)) {
        anchored_ = true;
        anchor_ms_ = own;
        anchor_index_ = index;
        // Oldest first, and before the anchor itself, so timed stays in stream order. With the
        // anchor at index 3, the block at index 0 lies three intervals before it.
        while (!held_.empty()) {
            archived_block& early = held_.front();
            early.time_ms =
                own - BLOCK_INTERVAL_MS * static_cast<std::int64_t>(index - held_index_.front());
            early.time_derived = true;
            timed.push_back(std::move(early));
            held_.pop_front();
            held_index_.pop_front();
        }
        block.time_ms = own;
        block.time_derived = false;
        timed.push_back(std::move(block));
        return;
    }
    if (!anchored_) {
        held_.push_back(std::move(block));
        held_index_.push_back(index);
        return;
    }
    // Counted from the latest anchor, so drift from the fixed interval is corrected at each block
    // that carries a time.
    block.time_ms =
        anchor_ms_ + BLOCK_INTERVAL_MS * static_cast<std::int64_t>(index - anchor_index_);
    block.time_derived = true;
    timed.push_back(std::move(block));
}

void block_clock::finish(std::int64_t fallback_ms, std::vector<archived_block>& timed) {
    if (held_.empty()) {
        return;
    }
    // Taken before the loop empties the queue. The newest held block gets fallback_ms and earlier
    // ones step back from it. No anchor is set, so later blocks without a time are held again
    // until one carries it.
    const std::uint64_t last = held_index_.back();
    while (!held_.empty()) {
        archived_block& early = held_.front();
        early.time_ms =
            fallback_ms - BLOCK_INTERVAL_MS * static_cast<std::int64_t>(last - held_index_.front());
        early.time_derived = true;
        timed.push_back(std::move(early));
        held_.pop_front();
        held_index_.pop_front();
    }
}
