// SPDX-License-Identifier: GPL-3.0-or-later
// The plotted samples as a table: each sample with its place on the axis
// (time in UTC for housekeeping, orbit and mean anomaly for both modes), its
// raw byte and its engineering value, read from the graph state exactly as
// the window plots it. Saving as CSV and the decode tool's graph output use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/graph_state.h"

struct graph_point {
    std::int32_t time = 0;    // housekeeping: seconds since 1970 in UTC (as unsigned 32-bit)
    std::uint32_t orbit = 0;  // the full orbit number
    std::uint16_t ma = 0;     // mean anomaly, 0 to 255
    std::uint16_t raw = 0;    // the raw channel byte
    float value = 0.0f;       // the engineering value, as plotted
};

struct graph_table {
    std::string name;  // the channel's name and unit, as the window shows them
    std::string unit;
    bool has_time = false;  // housekeeping mode
    std::vector<graph_point> points;
};

// The table of what is plotted now; empty (no name) when nothing is.
graph_table plotted_table();
// The selected row's name, unit and mode alone (empty when no row is), for a
// writer that takes the points one by one as extraction hands them out
// (graph_state's sample_sink).
graph_table plotted_heading();
// One sample of the selected row as the table gives it; `first` is the first
// sample that the extraction gathered.
graph_point plotted_point(const graph_sample& s, const graph_sample& first);
// "2026-12-22 10:30:00" for a housekeeping time stamp.
std::string utc_text(std::int32_t time);
// The engineering value in the shortest text that reads back as the same value.
std::string value_text(float value);
// The same, and a whole number in decimal, appended to `out`.
void append_value_text(std::string& out, float value);
void append_number(std::string& out, std::uint32_t value);
