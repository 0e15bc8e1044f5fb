// The graph window: one channel of the playback file, plotted.
#pragma once

#include "platform/types.h"

inline constexpr const char* GRAPH_WINDOW_CLASS = "ZANVIK:Graph";

void open_graph_window();
lresult graph_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
