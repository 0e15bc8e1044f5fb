// SPDX-License-Identifier: GPL-3.0-or-later
// What a trend can plot: the graph's 42 channels (a raw byte of a good
// housekeeping block and the channel's conversion, exactly as the graph
// window computes it) and every field of the record by its CSV column name
// ("Power/Voltage/BCR in", its engineering value).
//
// Each has a series number, the key of the trend summary: the channel's row
// (1 to 42) or FIELD_SERIES_BASE plus the field's place in the field table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int FIELD_SERIES_BASE = 1000;

struct archive_series {
    int number = 0;
    std::string name;  // "Temp - Pan 1" or "Power/Voltage/BCR in"
    std::string unit;  // channels only
};

// Every series: the channels, then the fields.
const std::vector<archive_series>& all_series();
// By name (a channel's name, or a CSV column name); case is ignored.
std::optional<archive_series> find_series(std::string_view name);

// The CSV column names of the fields, in field table order.
const std::vector<std::string>& field_column_names();

// The value of series `number` in a good housekeeping block: its bytes and
// the engineering values of its fields (NaN-filled where the block has none).
double series_value(int number, const std::uint8_t* bytes, const float* field_values,
                    std::size_t field_count);
