// SPDX-License-Identifier: GPL-3.0-or-later
// Playback of log files, block by block, through the same router as live
// input. A step reads its block at its absolute offset, seeking unless the
// stream already stands there after playback's own last read; the graph,
// which reads the same file in between, says so with forget_playback_offset.
// Positions, counts and offsets are wide enough for files of more than 65,535
// blocks.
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
// Called by whoever moves the playback file's stream besides playback (the
// graph), so that the next step seeks to its block again.
void forget_playback_offset();
lresult playback_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
