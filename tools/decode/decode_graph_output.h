// SPDX-License-Identifier: GPL-3.0-or-later
// What the graph options write: the list of entries and the plotted samples
// as CSV (the very file "Save as..." writes) or JSON Lines.
//
// JSON Lines: first the graph itself,
//   {"graph": NAME, "unit": UNIT, "mode": "housekeeping"|"wod",
//    "auto_scale": B, "y_low": Y, "y_high": Y, "start_orbit": N, "start_ma": N,
//    "end_orbit": N, "end_ma": N, "samples": N}
// then one object per sample, in plotting order:
//   {"time": "2026-01-01 10:30:00", "orbit": N, "ma": N, "raw": N, "value": V}
// ("time" only for housekeeping graphs).
//
// The samples are written as extraction hands them out (graph_output), so
// that memory does not grow with the file; JSON Lines, whose first line
// counts them, reads the file once more for that.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "decode_options.h"
#include "graph/graph_state.h"
#include "graph/graph_table.h"
#include "headless/headless_host.h"

// A list entry as --list-graphs prints it and --graph names it: its
// Windows-1252 text in UTF-8, with each control byte (0x00-0x1F, 0x7F and the
// five bytes Windows-1252 leaves undefined) written as \xHH in upper-case
// hexadecimal and a backslash written as \\, so that every entry is one
// line of its own and no two entries print alike.
std::string printed_entry(const std::string& entry);
// A name given on the command line (UTF-8), quoted back in a message: its
// control characters (C0, DEL and C1) written byte for byte as \xHH, so that
// the message stays one line and sends the terminal nothing it acts on.
std::string printed_name(const std::string& name);
// The list, one printed entry a line.
bool write_entries(const std::vector<std::string>& entries, std::FILE* out, std::FILE* err);

// The JSON Lines texts, shared with the benchmark that checks its floor:
// the graph's line from the graph state and a count of samples, and one
// sample's line appended to `out`.
std::string jsonl_graph_line(const graph_table& heading, std::size_t samples);
void append_jsonl_sample(std::string& out, const graph_point& p, bool has_time);

// Writes samples as they come, through a buffer of its own. The first
// failed write is reported once, and later writes are dropped.
class graph_output {
public:
    graph_output(output_format format, std::FILE* out, std::FILE* err)
        : format_(format), out_(out), err_(err) {}

    // The heading (CSV) or the graph's line (JSON Lines, counting `samples`).
    void heading(std::size_t samples);
    // One sample of the selected row; `first` is the extraction's first.
    void sample(const graph_sample& s, const graph_sample& first);
    // Every sample kept in the graph state, from the heading on.
    void kept_samples();
    // Writes what is buffered; false when any write failed.
    bool finish();

private:
    void append(const std::string& text);
    void flush_when_full();

    output_format format_;
    std::FILE* out_;
    std::FILE* err_;
    graph_table heading_;
    std::string buffer_;
    bool failed_ = false;
    bool reader_gone_ = false;  // the output was a pipe whose reader left

    void write_failed();
};
