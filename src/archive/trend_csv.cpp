// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/trend_csv.h"

#include <charconv>
#include <map>

#include "archive/archive_time.h"
#include "records/record_text.h"

namespace {

// Turns the samples of a trend into lines of CSV or JSON Lines and hands each to a callback. The
// station names are loaded once into a map, so that a sample costs a lookup and not a query. Lines
// are made as the samples are read, without collecting them first.
std::map<std::int64_t, std::string> station_names(archive_store& store) {
    std::map<std::int64_t, std::string> names;
    const std::unique_ptr<sql_statement> rows = store.db().prepare("SELECT id, name FROM station");
    while (rows->step()) {
        names[rows->column_int(0)] = rows->column_text(1);
    }
    return names;
}

}  // namespace

std::string trend_value_text(double value) {
    char text[32];
    // Narrowing to float first gives the short form: 0.10000000149011612 becomes 0.1. to_chars
    // writes no terminator, hence the string is built up to `end`.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<float>(value));
    return ec == std::errc() ? std::string(text, end) : "";
}

void write_trend_samples(archive_store& store, const trend_request& request, bool jsonl,
                         const std::function<void(const std::string& line)>& emit) {
    const std::map<std::int64_t, std::string> names = station_names(store);
    if (!jsonl) {
        std::string heading = "Time (UTC),Station,";
        append_csv_field(heading, request.unit.empty() ? request.name
                                                       : request.name + " [" + request.unit + "]");
        emit(heading + "\n");
    }
    std::string line;
    trend_samples(store, request, [&](const trend_sample& s) {
        // A sample whose station id has no row is still written, with a blank name.
        const auto name = names.find(s.station);
        const std::string station = name == names.end() ? "" : name->second;
        line.clear();
        if (jsonl) {
            line = "{\"time\": \"" + format_archive_time(s.time_ms) + "\", \"station\": ";
            append_json_string(line, station);
            // NaN, which JSON cannot express, does not get here: the reader behind trend_samples()
            // leaves such samples out.
            line += ", \"value\": " + trend_value_text(s.value) + "}\n";
        } else {
            line = format_archive_time(s.time_ms) + ",";
            append_csv_field(line, station);
            line += "," + trend_value_text(s.value) + "\n";
        }
        // The same string is refilled for the next sample, so emit must copy what it wants to
        // keep.
        emit(line);
    });
}
