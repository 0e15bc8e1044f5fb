// SPDX-License-Identifier: GPL-3.0-or-later
// The time of every archived block.
//
// A good housekeeping block carries the spacecraft's UTC time (whole
// seconds: day count since 1978 at bytes 492-493, hours, minutes and
// seconds at 491, 490 and 489) and is stored at that time. Every other
// block (text blocks, WOD blocks, blocks whose CRC failed, whose time bytes
// cannot be trusted) is derived from its place in the stream: the time of
// the last good housekeeping block before it plus 550 ms (the spacecraft's
// block interval) for each block between them. Blocks before the first
// good housekeeping block of a stream are counted back the same way from
// the first one after them; a stream that has none takes its fallback
// time for its last block (a file's modification time, the clock live) and
// counts back from there.
//
// The same stream therefore always gives the same times, whether it is
// archived live or back-filled from its log later, and however far the
// log had grown: that is what lets the archive store each block once.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "archive/archived_block.h"

inline constexpr std::int64_t BLOCK_INTERVAL_MS = 550;

// The time a good housekeeping block carries, in ms since 1970; nothing
// for other blocks.
bool carried_time(const std::uint8_t* bytes, std::int64_t& time_ms);

class block_clock {
public:
    // Takes the next block of the stream; the blocks whose time is known now
    // are appended to `timed` in stream order.
    void add(archived_block&& block, std::vector<archived_block>& timed);
    // Times what is still held, the last held block at `fallback_ms`.
    void finish(std::int64_t fallback_ms, std::vector<archived_block>& timed);
    std::size_t held() const { return held_.size(); }

private:
    std::uint64_t count_ = 0;  // blocks taken so far
    bool anchored_ = false;
    std::int64_t anchor_ms_ = 0;
    std::uint64_t anchor_index_ = 0;
    std::deque<archived_block> held_;  // before the first anchor
    std::deque<std::uint64_t> held_index_;
};
