// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 31, the Trend window's choice of channel and span. OK and Cancel
// are IDOK and IDCANCEL.
#pragma once

constexpr int TREND_CHOICE_DIALOG = 31;

constexpr int TREND_CHOICE_LIST = 3101;  // every channel, then every field
constexpr int TREND_CHOICE_FROM = 3102;
constexpr int TREND_CHOICE_TO = 3103;
