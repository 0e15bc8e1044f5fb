// SPDX-License-Identifier: GPL-3.0-or-later
// What the system takes from its dialog control library: the dialog class,
// the control classes and styles, and its four entry points.
#pragma once

#include <string>

#include "platform/types.h"

inline constexpr const char* BWCC_DIALOG_CLASS = "bordlg";

int bwcc_dialog_box(int template_number, hwnd owner, window_proc proc);
hwnd bwcc_create_dialog(int template_number, hwnd owner, window_proc proc);
int bwcc_message_box(hwnd owner, const std::string& text, const std::string& caption,
                     unsigned style);
lresult bwcc_def_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
