// SPDX-License-Identifier: GPL-3.0-or-later
// The small pieces of JSON the server writes: times, numbers that may be
// missing, error bodies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ISO 8601 UTC, "2026-12-25T10:00:00Z" (milliseconds only when not zero).
std::string iso_time(std::int64_t time_ms);
// A number as its shortest text (at single precision when the value is a
// float's, as the archive keeps values), or null for NaN and infinities.
void append_json_number(std::string& out, double value);
// {"error":"message"}
std::string json_error(std::string_view message);
