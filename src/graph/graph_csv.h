// SPDX-License-Identifier: GPL-3.0-or-later
// The plotted samples as CSV: a heading line, then one line per sample.
//
//   Time (UTC),Orbit,MA,Raw,Battery Volt (Volts)    housekeeping
//   Orbit,MA,Raw,Temp - Pan 1 (deg C)               whole-orbit data
//
// The last column holds the engineering value and is headed by the channel's
// name and unit. Lines end in "\n"; fields holding a comma or quote are quoted.
#pragma once

#include <string>

#include "graph/graph_table.h"

std::string graph_csv(const graph_table& table);
// Its parts, for a writer that streams the rows: the heading line, and one
// line per sample appended to `csv`.
std::string graph_csv_heading(const graph_table& table);
void append_csv_row(std::string& csv, const graph_point& p, bool has_time);
