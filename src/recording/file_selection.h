// SPDX-License-Identifier: GPL-3.0-or-later
// The "Select File" dialog (dialog 14): starts from an initial name or pattern
// and gives the chosen full path, or "" when cancelled.
//
// On this file system paths use "/", the root is "/", there are no drives and
// names keep their case; patterns match ignoring case. The dialog never ends
// with a path that names no file, and never with one of MAX_SELECTED_PATH
// bytes or more: such a path is refused with a message and the dialog stays open.
#pragma once

#include "platform/types.h"
#include "resources/file_selection_ids.h"

#include <cstddef>
#include <string>

inline constexpr std::size_t MAX_SELECTED_PATH = 256;

// Runs the dialog modally on the control panel (recording.selection_pattern
// is the initial name or pattern; recording.selected_path the result).
std::string select_file(const std::string& initial);
lresult select_file_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp);
