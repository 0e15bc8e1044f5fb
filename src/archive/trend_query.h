// SPDX-License-Identifier: GPL-3.0-or-later
// One extraction for every trend: the command line's CSV, JSON Lines and
// picture and the Trend window all read the archive through these.
//
// Columns: the span [from, to) cut into equal columns, each with the
// minimum and maximum of every good sample in it. They come from the
// summary (summary_levels.h): each column is covered by the widest
// buckets that lie wholly inside it, narrower ones towards its edges, and
// the stored samples themselves only in the partial bucket at each edge.
// The result is exactly what a scan of every sample gives, at a small
// fraction of the reading.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_store.h"

struct trend_request {
    int series = 0;  // the database's series number (resolve_trend_series)
    std::string name;
    std::string unit;
    std::int64_t from_ms = 0;
    std::int64_t to_ms = 0;               // exclusive
    std::optional<std::int64_t> station;  // a station's row; every station's good copies without
};

struct trend_column {
    std::int64_t start_ms = 0, end_ms = 0;  // [start, end)
    double low = 0.0, high = 0.0;
    std::int64_t samples = 0;  // 0: a gap
};

// Fills series, name and unit for a channel name or CSV column name; false
// when there is no such series.
bool resolve_trend_series(archive_store& store, const std::string& channel, trend_request& request);
// The station's row, or nothing when the archive has no such station.
std::optional<std::int64_t> find_station(archive_store& store, const std::string& name);
// The first and last time of the archive's good housekeeping blocks (or of
// all its blocks), of one station or of all.
bool archive_time_range(archive_store& store, std::optional<std::int64_t> station,
                        bool housekeeping_only, std::int64_t& first_ms, std::int64_t& last_ms);

std::vector<trend_column> trend_columns(archive_store& store, const trend_request& request,
                                        int columns);
// The same columns from a scan of every sample: the reference the summary
// must equal, and the cost it is measured against.
std::vector<trend_column> trend_columns_by_scan(archive_store& store, const trend_request& request,
                                                int columns);

struct trend_sample {
    std::int64_t time_ms;
    double value;
    std::int64_t station;
};
// Every sample of the span in time order: without a station, the best copy
// of each block; with one, that station's good copies.
void trend_samples(archive_store& store, const trend_request& request,
                   const std::function<void(const trend_sample&)>& take);
