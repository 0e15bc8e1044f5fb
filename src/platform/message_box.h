// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes go to the host, which shows them (or records them) and answers.
#pragma once

#include <string>

#include "types.h"

// Style: MB_OK, optionally | MB_ICONEXCLAMATION (0x30). Returns IDOK.
int message_box(hwnd owner, const std::string& text, const std::string& caption, unsigned style);
