// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_series.h"

#include <strings.h>
#include <cmath>

#include "graph/wod_channels.h"
#include "records/record_fields.h"

namespace {

// A housekeeping block carries channel n's raw byte at 384 + n.
constexpr std::size_t CHANNEL_BASE = 384;

std::vector<archive_series> make_series() {
    std::vector<archive_series> made;
    // Row 0 is left out, matching series_value, which gives NAN for number 0. Fields are numbered
    // from FIELD_SERIES_BASE in slot order, so the third field gets the base plus 2 and
    // series_value subtracts the base to find its slot again.
    for (std::size_t row = 1; row < WOD_CHANNEL_COUNT; ++row) {
        made.push_back({static_cast<int>(row), wod_channels[row].name, wod_channels[row].unit});
    }
    int index = 0;
    for (const std::string& name : field_column_names()) {
        made.push_back({FIELD_SERIES_BASE + index++, name, ""});
    }
    return made;
}

}  // namespace

const std::vector<std::string>& field_column_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
            made.push_back(field_column_name(slot));
        }
        return made;
    }();
    return names;
}

const std::vector<archive_series>& all_series() {
    static const std::vector<archive_series> series = make_series();
    return series;
}

std::optional<archive_series> find_series(std::string_view name) {
    for (const archive_series& series : all_series()) {
        // The lengths are compared first because a string_view need not end in a zero byte, and so
        // that a mere prefix does not match. Case is ignored, and channels come before fields if
        // names coincide.
        if (series.name.size() == name.size() &&
            strncasecmp(series.name.c_str(), name.data(), name.size()) == 0) {
            return series;
        }
    }
    return std::nullopt;
}

double series_value(int number, const std::uint8_t* bytes, const float* field_values,
                    std::size_t field_count) {
    if (number >= FIELD_SERIES_BASE) {
        const auto index = static_cast<std::size_t>(number - FIELD_SERIES_BASE);
        // A slot beyond the values the caller passed gives NAN, so a shorter array is allowed. The
        // block's bytes are not read for a field.
        return index < field_count ? field_values[index] : NAN;
    }
    if (number <= 0 || static_cast<std::size_t>(number) >= WOD_CHANNEL_COUNT) {
        return NAN;
    }
    const wod_channel& channel = wod_channels[number];
    const std::size_t offset = CHANNEL_BASE + channel.channel;
    // Channel 127 lies at 384 + 127 = 511, the last byte of a block; from 128 on the result is
    // NAN. The caller must pass a full 512 bytes.
    return offset < 512 ? channel.convert(bytes[offset]) : NAN;
}
