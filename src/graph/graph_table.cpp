// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_table.h"

#include <charconv>
#include <ctime>

#include "graph/graph_state.h"
#include "graph/wod_channels.h"

namespace {

// WOD records count orbits in their low byte from the trailer; the full
// number counts up from start_orbit, which carries the high byte.
std::uint32_t full_orbit(const graph_sample& s, const graph_sample& first) {
    if (graph.wod_mode != 1) {
        return s.orbit;
    }
    // The difference is taken as int and may be negative; the unsigned addition wraps it back to
    // the right number. With start_orbit 4613 and a first sample of orbit 5, a sample of orbit 7
    // gives 4615.
    return static_cast<std::uint32_t>(graph.start_orbit) + (s.orbit - first.orbit);
}

}  // namespace

graph_table plotted_heading() {
    graph_table table;
    // NO_ROW is caught here too, and the empty name this leaves is what plotted_table tests.
    if (graph.selected_row >= WOD_CHANNEL_COUNT) {
        return table;
    }
    const wod_channel& row = wod_channels[graph.selected_row];
    table.name = row.name;
    table.unit = row.unit;
    table.has_time = graph.wod_mode != 1;
    return table;
}

graph_point plotted_point(const graph_sample& s, const graph_sample& first) {
    graph_point p;
    p.time = s.x;
    p.orbit = full_orbit(s, first);
    p.ma = s.ma;
    p.raw = s.raw;
    // The row is not checked here, so a caller must first have had a named heading from
    // plotted_heading.
    p.value = wod_channels[graph.selected_row].convert(static_cast<std::int16_t>(s.raw));
    return p;
}

graph_table plotted_table() {
    if (graph.samples.empty()) {
        return {};
    }
    graph_table table = plotted_heading();
    if (table.name.empty()) {
        return table;
    }
    const graph_sample& first = graph.samples.front();
    table.points.reserve(graph.samples.size());
    for (const graph_sample& s : graph.samples) {
        table.points.push_back(plotted_point(s, first));
    }
    return table;
}

std::string utc_text(std::int32_t time) {
    // Going through unsigned keeps stamps with the top bit set after 2038 instead of before 1970,
    // given a time_t wider than 32 bits.
    const auto seconds = static_cast<std::time_t>(static_cast<std::uint32_t>(time));
    // The result points to storage that a later gmtime call may overwrite, so it is formatted at
    // once.
    const std::tm* utc = std::gmtime(&seconds);
    char text[32] = "";
    if (utc == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", utc) == 0) {
        return "";
    }
    return text;
}

std::string value_text(float value) {
    std::string text;
    append_value_text(text, value);
    return text;
}

void append_value_text(std::string& out, float value) {
    char text[32];
    // to_chars writes no terminating null; result.ptr marks the end of the text.
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void append_number(std::string& out, std::uint32_t value) {
    // The largest value, 4294967295, takes ten characters.
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}
