// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 3, the Trend window's menu: its command ids.
#pragma once

// Numbers the Trend menu and its commands, grouped by popup with room left between the groups, and
// names the lowest and highest command id.
constexpr int TREND_MENU = 3;

// "&File"
constexpr int CMD_TREND_SAVE_AS = 301;
constexpr int CMD_TREND_PRINT = 302;
constexpr int CMD_TREND_EXIT = 303;
// "&Span"
constexpr int CMD_TREND_LAST_PASS = 311;
constexpr int CMD_TREND_DAY = 312;
constexpr int CMD_TREND_WEEK = 313;
constexpr int CMD_TREND_MONTH = 314;
constexpr int CMD_TREND_ALL = 315;
constexpr int CMD_TREND_BACK = 316;
constexpr int CMD_TREND_FORWARD = 317;
constexpr int CMD_TREND_ZOOM_OUT = 318;
constexpr int CMD_TREND_FROM_TO = 319;
// "&Channel"
constexpr int CMD_TREND_NEXT = 321;
constexpr int CMD_TREND_PREVIOUS = 322;
constexpr int CMD_TREND_CHOOSE = 323;
// The range 301 to 323 covers every command above, but also numbers no command uses, such as 304
// and 320. A command added outside it must move one of these bounds.
constexpr int CMD_TREND_FIRST = CMD_TREND_SAVE_AS;
constexpr int CMD_TREND_LAST = CMD_TREND_CHOOSE;
