// Recording and playback state: the two files and their counters. Positions
// and counts are 32-bit, so files of more than 65,535 blocks play in full.
#pragma once

#include <cstdint>
#include <cstdio>

struct recording_state {
    std::FILE* playback_file = nullptr;  // read-only; also read by the graph
    std::uint32_t playback_position = 0;    // block shown last, from 1; 0 none yet
    std::uint32_t playback_block_count = 0;
    std::FILE* log_file = nullptr;  // opened "ab"
    std::uint16_t logging_active = 0;
    std::uint32_t logged_block_count = 0;
    std::uint16_t filter_flags = 0x00FF;
};
extern recording_state recording;
