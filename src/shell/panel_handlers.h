// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel's handlers, one file each, called from control_panel_proc.
#pragma once

#include <string>

#include "platform/types.h"

// WM_COMMAND by control id; ids the panel does not know do nothing.
void on_panel_command(hwnd panel, int id);
// WM_DROPFILES: one file of a name that fits starts its playback.
void on_panel_drop(hwnd panel, wparam drop);
// The file named on the command line: handed to the control panel as a drop,
// so it meets the same checks and messages once the message loop runs.
void play_file_at_start(const std::string& path);
