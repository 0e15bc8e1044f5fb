// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/api_params.h"

#include <charconv>

#include "archive/archive_time.h"

namespace {

// 10000-01-01T00:00:00Z: no later time is a date of four digits.
constexpr std::int64_t LATEST_TIME_MS = 253402300800000;

// Returns a pointer into the map, so it lasts only as long as `params` does. Null means the name
// is absent, which callers keep apart from a name given with an empty value.
const std::string* find(const api_params& params, const std::string& name) {
    const auto at = params.find(name);
    return at == params.end() ? nullptr : &at->second;
}

// Refuses control bytes only. Bytes from 0x80 up pass, so UTF-8 text gets through, and an empty
// text counts as printable.
bool printable(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

std::optional<std::int64_t> whole_number(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x", "+5", " 5" and the empty text give nothing, as does a
    // number too large for 64 bits. A leading minus is accepted, so callers check the range.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> time_param(const api_params& params, const std::string& name) {
    const std::string* text = find(params, name);
    if (text == nullptr) {
        return std::nullopt;
    }
    std::optional<std::int64_t> ms;
    if (const std::optional<std::int64_t> seconds = whole_number(*text)) {
        // The range is checked before the multiplication, which could otherwise overflow. Any
        // whole number is taken as seconds and never tried as a date: "2026" is
        // 1970-01-01T00:33:46Z, not a year.
        if (*seconds >= 0 && *seconds < LATEST_TIME_MS / 1000) {
            ms = *seconds * 1000;
        }
    } else if (text->size() <= 40 && printable(*text)) {
        ms = parse_archive_time(*text, archive_now_ms());
    }
    if (!ms || *ms < 0 || *ms >= LATEST_TIME_MS) {
        throw api_failure(400, name +
                                   " must be an ISO 8601 UTC time (2026-12-25T10:00:00Z) or "
                                   "Unix seconds");
    }
    return ms;
}

std::int64_t int_param(const api_params& params, const std::string& name, std::int64_t low,
                       std::int64_t high, std::int64_t fallback) {
    const std::string* text = find(params, name);
    if (text == nullptr) {
        return fallback;
    }
    const std::optional<std::int64_t> value = whole_number(*text);
    // Both bounds are inclusive. `fallback` is returned above without passing this check.
    if (!value || *value < low || *value > high) {
        throw api_failure(400, name + " must be a whole number from " + std::to_string(low) +
                                   " to " + std::to_string(high));
    }
    return *value;
}

std::optional<std::string> text_param(const api_params& params, const std::string& name,
                                      std::size_t longest) {
    const std::string* text = find(params, name);
    if (text == nullptr) {
        return std::nullopt;
    }
    // `longest` counts bytes, so a two-byte UTF-8 letter uses up two. A text that is present but
    // empty is an error, not the same as an absent one.
    if (text->empty() || text->size() > longest || !printable(*text)) {
        throw api_failure(
            400, name + " must be 1 to " + std::to_string(longest) + " printable characters");
    }
    return *text;
}

std::optional<std::string> station_param(const api_params& params) {
    return text_param(params, "station", 64);
}
