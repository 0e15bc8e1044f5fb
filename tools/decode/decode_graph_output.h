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
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "decode_options.h"
#include "headless/headless_host.h"

bool write_entries(const std::vector<std::string>& entries, std::FILE* out, std::FILE* err);
bool write_samples(output_format format, std::FILE* out, std::FILE* err);
