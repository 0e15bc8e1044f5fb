// SPDX-License-Identifier: GPL-3.0-or-later
// The graph from the command line: the entries that "Select Graph" offers for
// a file (--list-graphs), the samples that the graph window plots for one of
// them (--graph ENTRY, as CSV or JSON Lines), or the window's picture
// (--png OUT). The viewer itself runs on the headless host: the file is
// played back, the Playback window's "Graph" button opens the graph window,
// and its "&Load" dialog lists and chooses, exactly as a person would.
#pragma once

#include <cstdio>

#include "decode_options.h"

int decode_graph(const decode_options& options, std::FILE* out, std::FILE* err);
