// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "resources/graph_menu_ids.h"
#include "resources/select_graph_ids.h"

inline constexpr const char* GRAPH_WINDOW_CLASS = "ZANVIK:Graph";

lresult graph_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
