// The graph window: one channel of the playback file, plotted.
//
// A top-level window without owner, of class "ZANVIK:Graph" with menu 2. Its
// handle lives in windows.graph_window while it exists. "&Load" runs the
// select-graph dialog; "Auto &Scale" switches between automatic and fixed
// vertical scaling, and its check mark follows the flag. The "&File" menu
// saves, prints and closes (graph_file_menu.h); "&New", "&Open..." and
// "&Append" have nothing to do and are greyed.
#pragma once

#include "common/callbacks/open_graph_window.h"
#include "platform/types.h"

inline constexpr const char* GRAPH_WINDOW_CLASS = "ZANVIK:Graph";
inline constexpr int GRAPH_MENU = 2;
inline constexpr int SELECT_GRAPH_DIALOG = 20;

// Menu commands.
inline constexpr int CMD_NEW = 101;   // greyed
inline constexpr int CMD_OPEN = 102;  // greyed
inline constexpr int CMD_SAVE = 103;
inline constexpr int CMD_SAVE_AS = 104;
inline constexpr int CMD_PRINT = 105;
inline constexpr int CMD_PAGE_SETUP = 106;
inline constexpr int CMD_PRINTER_SETUP = 107;
inline constexpr int CMD_EXIT = 108;
inline constexpr int CMD_FILE_FIRST = CMD_NEW;
inline constexpr int CMD_FILE_LAST = CMD_EXIT;
inline constexpr int CMD_APPEND = 109;  // greyed
inline constexpr int CMD_AUTO_SCALE = 111;
inline constexpr int CMD_LOAD = 201;

lresult graph_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
