// What the graph options write: the list of entries, the plotted samples as
// CSV (the very file "Save as..." writes) or JSON Lines, and the picture
// writer that --png needs (Qt, offscreen).
//
// JSON Lines: first the graph itself,
//   {"graph": NAME, "unit": UNIT, "mode": "housekeeping"|"wod",
//    "auto_scale": B, "y_low": Y, "y_high": Y, "start_orbit": N, "start_ma": N,
//    "end_orbit": N, "end_ma": N, "samples": N}
// then one object per sample, in plotting order:
//   {"time": "2026-01-01 10:30:00", "orbit": N, "ma": N, "raw": N, "value": V}
// ("time" only for housekeeping graphs).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "decode_options.h"
#include "headless/headless_host.h"

// A list entry as --list-graphs prints it and --graph names it: its
// Windows-1252 text in UTF-8, with each control byte (0x00-0x1F, 0x7F and the
// five bytes Windows-1252 leaves undefined) written as \xHH in upper-case
// hexadecimal and a backslash written as \\, so that every entry is one
// line of its own and no two entries print alike.
std::string printed_entry(const std::string& entry);
// The list, one printed entry a line.
bool write_entries(const std::vector<std::string>& entries, std::FILE* out, std::FILE* err);
bool write_samples(output_format format, std::FILE* out, std::FILE* err);
// Lets the host write pictures of windows; a build without Qt cannot, and
// says so when a picture is asked for.
void install_picture_writer(headless_host& host);
