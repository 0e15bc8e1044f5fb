// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/serve_json.h"

#include <charconv>
#include <cmath>

#include "archive/archive_time.h"
#include "records/record_text.h"

// Turns times, numbers and error messages into the pieces of text from which the server's JSON is
// put together.
std::string iso_time(std::int64_t time_ms) {
    return format_archive_time(time_ms);
}

void append_json_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    const auto as_float = static_cast<float>(value);
    // A value that survives the trip through float gets the float's shortest digits: 0.1f widened
    // to double is written as 0.1, not 0.10000000149011612.
    const auto [end, ec] = static_cast<double>(as_float) == value
                               ? std::to_chars(text, text + sizeof text, as_float)
                               : std::to_chars(text, text + sizeof text, value);
    out.append(text, ec == std::errc() ? end : text);
}

std::string json_error(std::string_view message) {
    std::string out = "{\"error\":";
    append_json_utf8_string(out, message);
    out += "}";
    return out;
}
