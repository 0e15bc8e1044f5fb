// SPDX-License-Identifier: GPL-3.0-or-later
// Call-back from recording up to the graph: the Playback window's "Graph"
// button opens the graph window. Installed in `callbacks` (app_callbacks.h); defined in
// graph/graph_window.cpp.
#pragma once

// Creates the graph window (its handle in windows.graph_window) and shows it.
void open_graph_window();
