// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 3, the message window: eight text lines with consecutive ids.
#pragma once

constexpr int MESSAGE_DIALOG = 3;

constexpr int MESSAGE_FIRST_LINE = 101;  // lines 101 to 108, top to bottom
constexpr int MESSAGE_LINE_COUNT = 8;
