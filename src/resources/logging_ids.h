// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 10, the Logging window.
#pragma once

constexpr int LOGGING_DIALOG = 10;

constexpr int LOGGING_RESUME_BUTTON = 800;  // disabled while writing
constexpr int LOGGING_PAUSE_BUTTON = 802;   // disabled while paused
constexpr int LOGGING_NAME_FIELD = 101;
constexpr int LOGGING_COUNT_FIELD = 100;
