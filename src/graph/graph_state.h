// SPDX-License-Identifier: GPL-3.0-or-later
// The graph subsystem's state: what extraction gathered from the playback file
// and what the graph window computed at its last paint.
//
// Invariant: a row is selected (selected_row != NO_ROW) only while the last
// extraction gathered at least one sample. Extraction keeps it; the paint,
// which draws only the samples kept, relies on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A row index of 0xFFFF means that no channel is selected.
inline constexpr std::uint16_t NO_ROW = 0xFFFF;

// One gathered sample. The samples are kept in file order (WOD: sample order)
// in a vector, which stands for a list of individually allocated records.
struct graph_sample {
    std::int32_t x = 0;       // housekeeping: time stamp in seconds; WOD: sample index
    std::uint16_t orbit = 0;  // WOD: low-byte orbit numbering of the running count
    std::uint16_t ma = 0;     // mean anomaly, 0 to 255
    std::uint16_t raw = 0;    // raw channel byte
};

// The vertical scale of the last paint, in engineering units.
struct graph_scale {
    float y_low = 0.0f;
    float y_high = 0.0f;
    float units_per_pixel = 0.0f;
    std::int16_t base_y = 0;
    // Both limits below zero: values are measured down from y_high at the
    // plot's top, so the curve lines up with the labels.
    bool from_high = false;
};

struct graph_rect {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const graph_rect&) const = default;
};

// The layout of the last paint, in client pixels (16-bit, as it is computed).
struct graph_layout {
    std::int16_t plot_left = 0;
    std::int16_t plot_top = 0;
    std::int16_t plot_height = 0;
    // Whole pixels per step; 0 when the steps outnumber the pixels, and the
    // steps are then spread from plot_left to axis_end, fractional pixels each.
    std::int16_t pixels_per_step = 0;
    std::int16_t plot_width = 0;  // the client width right of the margin; < 0 when too narrow
    std::int32_t step_count = 0;  // the steps the layout spans
    std::int16_t axis_end = 0;
    graph_rect title_rect;
    graph_rect caption_rect;
    graph_rect margin_rect;
    graph_rect ma_row;
    graph_rect orbit_row;
};

// Written by extraction (extract_samples, discard_samples), by the select-graph
// dialog (selected_row, wod_mode), and by the graph window (auto_scale, the
// scale and layout of each paint, selected_row on a scale error).
struct graph_state {
    std::uint16_t selected_row = NO_ROW;
    std::uint16_t wod_mode = 0;
    std::string wod_entry;  // the WOD set chosen, as the select-graph list shows it
    std::vector<graph_sample> samples;
    // The samples the last extraction gathered, kept or handed to the sink.
    std::size_t gathered = 0;
    // When set (by the decode tool, which writes samples out and draws
    // nothing), housekeeping extraction hands each sample to it as it is
    // gathered instead of keeping it, so that memory stays flat however long
    // the file. A WOD set, a few hundred samples at most, is always kept.
    std::function<void(const graph_sample&)> sample_sink;
    // False (set by the decode tool when the entry it chooses is a channel,
    // which is listed before any WOD set) while the select-graph dialog is
    // to list the channels alone: listing the file's WOD sets reads all of it.
    bool list_wod_sets = true;
    // True (set by the decode tool for a picture of a housekeeping channel)
    // while the samples of the last extraction were handed to the sink and
    // not kept: the paint then reads them again from the playback file, so
    // that a picture of a long file needs no more memory than a short one's.
    bool samples_from_file = false;
    std::uint16_t start_orbit = 0, start_ma = 0;
    std::uint16_t end_orbit = 0, end_ma = 0;
    std::uint16_t raw_max = 0, raw_min = 0;
    std::int32_t x_origin = 0;
    std::int32_t x_step = 0;
    // 32-bit: a long file has more steps than a 16-bit count can hold.
    std::int32_t step_count = 256;
    // Kept for the whole run, across closing and reopening the window.
    std::uint16_t auto_scale = 1;
    graph_scale scale;
    graph_layout layout;
    // The file the window was last saved to, which "&Save" reuses; written by
    // the "&File" menu, kept for the whole run.
    std::string saved_path;
    int saved_type = 0;
};
extern graph_state graph;
