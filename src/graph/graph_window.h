// The graph window: one channel of the playback file, plotted.
//
// A top-level window without owner, of class "ZANVIK:Graph" with menu 2. Its
// handle lives in windows.graph_window while it exists. "&Load" runs the
// select-graph dialog; "Auto &Scale" switches between automatic and fixed
// vertical scaling, and its check mark follows the flag.
#pragma once

#include "common/callbacks/open_graph_window.h"
#include "platform/types.h"

inline constexpr const char* GRAPH_WINDOW_CLASS = "ZANVIK:Graph";
inline constexpr int GRAPH_MENU = 2;
inline constexpr int SELECT_GRAPH_DIALOG = 20;

// Menu commands.
inline constexpr int CMD_FILE_FIRST = 101;  // "&New" to "E&xit": no effect
inline constexpr int CMD_FILE_LAST = 108;
inline constexpr int CMD_APPEND = 109;  // no effect
inline constexpr int CMD_AUTO_SCALE = 111;
inline constexpr int CMD_LOAD = 201;

lresult graph_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
