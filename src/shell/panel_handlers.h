// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel's handlers, one file each, called from control_panel_proc.
#pragma once

#include <string>

#include "platform/messages.h"
#include "platform/types.h"

// WM_COMMAND by control id; ids the panel does not know do nothing.
void on_panel_command(hwnd panel, int id);
// WM_DROPFILES: one file of a name that fits starts its playback.
void on_panel_drop(hwnd panel, wparam drop);
// The file named on the command line: posted to the control panel, which
// plays it once the message loop runs, with the messages of a drop. Unlike a
// drop's name it may be as long as the system allows: it never passes
// through the drop's buffer.
void play_file_at_start(const std::string& path);
inline constexpr unsigned PANEL_PLAY_START_FILE = WM_USER + 0x100;
// PANEL_PLAY_START_FILE: starts the playback of the command line's file.
void on_panel_play_start_file();
