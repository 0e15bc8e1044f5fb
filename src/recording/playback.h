// Playback of log files, block by block, through the same router as live
// input. Every step seeks to its block's absolute offset before reading, so
// the graph may read the same file in between. Positions, counts and offsets
// are wide enough for files of more than 65,535 blocks.
#pragma once

#include <string>

#include "common/callbacks/close_playback_file.h"
#include "platform/types.h"

constexpr int PLAYBACK_DIALOG = 4;

bool open_playback_file(const std::string& path);
void toggle_playback();
void playback_next();
void playback_previous();
// Filters, shows and routes the block just read into intake.rx_block; false
// when the filters exclude it.
bool show_played_block();
lresult playback_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
