// SPDX-License-Identifier: GPL-3.0-or-later
// Menu 2, the graph window's menu: its command ids.
#pragma once

constexpr int GRAPH_MENU = 2;

// "&File"
constexpr int CMD_NEW = 101;
constexpr int CMD_OPEN = 102;
constexpr int CMD_SAVE = 103;
constexpr int CMD_SAVE_AS = 104;
constexpr int CMD_PRINT = 105;
constexpr int CMD_PAGE_SETUP = 106;
constexpr int CMD_PRINTER_SETUP = 107;
constexpr int CMD_EXIT = 108;
constexpr int CMD_FILE_FIRST = CMD_NEW;
constexpr int CMD_FILE_LAST = CMD_EXIT;
// "&Graph"
constexpr int CMD_LOAD = 201;
constexpr int CMD_APPEND = 109;
constexpr int CMD_AUTO_SCALE = 111;
constexpr int CMD_TREND = 112;  // the Trend window on the plotted channel
