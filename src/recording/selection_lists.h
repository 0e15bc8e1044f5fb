// SPDX-License-Identifier: GPL-3.0-or-later
// The two list boxes of the file selection dialog: filling one from a
// directory listing (LB_DIR) and reading the selected entry.
#pragma once

#include <optional>
#include <string>

#include "platform/types.h"

// Empties list `id` and fills it with the listing of `path_pattern`.
void fill_list(hwnd dialog, int id, unsigned attributes, const std::string& path_pattern);
// The text of the selected entry; empty when nothing is selected.
std::optional<std::string> selected_entry(hwnd dialog, int id);
