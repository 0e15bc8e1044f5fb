// SPDX-License-Identifier: GPL-3.0-or-later
// Playback of log files, block by block, through the same router as live
// input. A step reads its block at its absolute offset from the file itself,
// without moving the stream, which the graph reads in between.
// Positions, counts and offsets are wide enough for files of more than 65,535
// blocks.
//
// The file may change while it is played back: today's log, still being
// written, grows, and another program may cut it short. Its length is looked
// at again before every step and on a timer of the Playback window, so the
// count follows the file; a file that got shorter is said so once, and the
// position comes back within it.
#pragma once

#include <string>

#include "common/callbacks/close_playback_file.h"
#include "platform/types.h"
#include "resources/playback_ids.h"

bool open_playback_file(const std::string& path);
void toggle_playback();
void playback_next();
void playback_previous();
// Filters, shows and routes the block just read into intake.rx_block; false
// when the filters exclude it.
bool show_played_block();
// Takes the playback file's length again: the count follows it, and a file
// that got shorter is told ("The playback file got shorter: ..."). True
// when the count changed.
bool follow_playback_length();
// The Playback window's timer that calls it, and its interval.
constexpr unsigned PLAYBACK_FOLLOW_TIMER = 1;
constexpr unsigned PLAYBACK_FOLLOW_MS = 1000;
lresult playback_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
