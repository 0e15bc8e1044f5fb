// SPDX-License-Identifier: GPL-3.0-or-later
// Recording and playback state: the two files and their counters, the block
// filters and the file selection dialog's directory and pattern. Positions
// and counts are 32-bit, so files of more than 65,535 blocks play in full.
//
// Written by playback (playback_*), logging (log_*, logged_block_count,
// logging_active), the filters dialog (filter_flags) and the file selection
// dialog (selection_*). One thread: the message loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

struct recording_state {
    std::FILE* playback_file = nullptr;   // read-only; also read by the graph
    std::uint32_t playback_position = 0;  // block shown last, from 1; 0 none yet
    std::uint32_t playback_block_count = 0;
    int playback_read_error = 0;    // errno of a block that could not be read, 0 none
    std::FILE* log_file = nullptr;  // opened "ab"
    std::uint16_t logging_active = 0;
    std::uint32_t logged_block_count = 0;
    std::uint16_t filter_flags = 0x00FF;
    // The file selection dialog's directory on show (always ending in "/"
    // while the lists are filled) and its pattern. Kept between runs, set
    // afresh at the start of each; no length limit.
    std::string selection_directory;
    std::string selection_pattern;  // the pattern the Select File lists show
    std::string selected_path;      // what Select File ended with ("" cancelled)
    // The clock that names a new log file; null means the system clock. Tests
    // set it to name files after a chosen moment.
    std::time_t (*log_clock)() = nullptr;
};
extern recording_state recording;
