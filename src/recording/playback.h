// Playback of log files, block by block, through the same router as live input.
#pragma once

#include <string>

#include "platform/types.h"

constexpr int PLAYBACK_DIALOG = 4;

bool open_playback_file(const std::string& path);
void toggle_playback();
void playback_next();
void playback_previous();
// Closes the playback file if one is open.
void close_playback_file();
lresult playback_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
