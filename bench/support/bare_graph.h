// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the graph output: a plain loop that reads the log file the
// way the tool does (a view of it in memory, platform/file_view.h) and
// streams the rows of one housekeeping channel as zanvik-decode --graph
// writes them, through the same formatters (the CSV row of graph_csv.h, the
// time, number and value texts of graph_table.h), so that what it leaves out
// is the viewer's own work: the session, the window, the select-graph dialog.
// JSON Lines reads the file twice, since its first line counts the rows.
#pragma once

#include <cstdio>
#include <string>

#include "decode_options.h"

// The rows of channel row `row` (1 to 42) of the file at path; false when
// the file cannot be read.
bool bare_graph_rows(const std::string& path, unsigned row, bool auto_scale, output_format format,
                     std::FILE* out);
