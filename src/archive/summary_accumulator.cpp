// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/summary_accumulator.h"

#include <algorithm>
#include <cmath>

#include "archive/archive_schema.h"
#include "archive/lazy_statement.h"
#include "archive/summary_levels.h"

// Gathers low, high and sample count per station and time bucket in memory and merges them into
// the summary table with one upsert. add() files a block under level 0; flush() derives the upper
// levels, writes everything and starts afresh. What was gathered is lost unless flush() runs
// before the object goes. Counts are added to the stored ones, so a block added twice counts
// twice.
summary_accumulator::summary_accumulator(sql_connection& db) {
    // Compiled when a transaction first writes the summary.
    upsert_ = prepare_lazily(
        db,
        dialect_sql(
            db.dialect(),
            "INSERT INTO summary (series, level, bucket, station, low, high, samples) "
            "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (series, level, bucket, station) DO UPDATE "
            "SET low = {least}(summary.low, excluded.low), high = {greatest}(summary.high, "
            "excluded.high), samples = summary.samples + excluded.samples"));
}

void summary_accumulator::add(std::int64_t station, std::int64_t time_ms,
                              const std::vector<int>& series, const std::vector<double>& values) {
    // Blocks come in time order: mostly the bucket of the one before.
    const bucket_key key{station, 0, floor_div(time_ms, summary_width(0))};
    // The null test is needed because the initial last_key_, all zeros, is also a possible key.
    if (last_ == nullptr || last_key_ != key) {
        last_ = &buckets_[key];
        last_key_ = key;
    }
    bucket& into = *last_;
    // The first block of a bucket fixes its series. Later values are matched by position alone, so
    // callers must keep to one order. The infinities give way to the first real value.
    if (into.series.empty()) {
        into.series = series;
        into.extents.assign(series.size(), extent{INFINITY, -INFINITY, 0});
    }
    for (std::size_t i = 0; i < values.size() && i < into.extents.size(); ++i) {
        // NaN stands for no value and must not count: 2.5, NaN, 1.0 give low 1.0, high 2.5 and 2
        // samples.
        if (std::isnan(values[i])) {
            continue;
        }
        extent& e = into.extents[i];
        e.low = std::min(e.low, values[i]);
        e.high = std::max(e.high, values[i]);
        ++e.samples;
    }
}

// Matches extents by position, so both buckets must list their series in the same order. An empty
// target takes over the whole source.
void summary_accumulator::merge(bucket& into, const bucket& from) {
    if (into.series.empty()) {
        into = from;
        return;
    }
    for (std::size_t i = 0; i < into.extents.size() && i < from.extents.size(); ++i) {
        extent& e = into.extents[i];
        e.low = std::min(e.low, from.extents[i].low);
        e.high = std::max(e.high, from.extents[i].high);
        e.samples += from.extents[i].samples;
    }
}

void summary_accumulator::write(const std::map<bucket_key, bucket>& buckets) {
    for (const auto& [key, gathered] : buckets) {
        const auto& [station, level, number] = key;
        for (std::size_t i = 0; i < gathered.series.size(); ++i) {
            const extent& e = gathered.extents[i];
            // A series without a value still has its infinities, which must not reach the table.
            if (e.samples == 0) {
                continue;
            }
            upsert_->reset();
            upsert_->bind_int(1, gathered.series[i]);
            upsert_->bind_int(2, level);
            upsert_->bind_int(3, number);
            upsert_->bind_int(4, station);
            upsert_->bind_double(5, e.low);
            upsert_->bind_double(6, e.high);
            upsert_->bind_int(7, e.samples);
            upsert_->step();
        }
    }
}

void summary_accumulator::flush() {
    // Each bucket of level 0 lies in one bucket of every level above.
    std::map<bucket_key, bucket> upper;
    for (const auto& [key, gathered] : buckets_) {
        const auto& [station, level, number] = key;
        const std::int64_t start_ms = number * summary_width(0);
        // Level 0 bucket 13 starts at 3,900,000 ms: with widths of 2,400,000 and 19,200,000 ms it
        // falls in bucket 1 of level 1 and bucket 0 of level 2.
        for (int up = 1; up < SUMMARY_LEVELS; ++up) {
            merge(upper[{station, up, floor_div(start_ms, summary_width(up))}], gathered);
        }
    }
    write(buckets_);
    write(upper);
    // Reached only when both writes succeeded. Clearing frees the map's nodes, so last_ would
    // point at freed memory if it were kept.
    buckets_.clear();
    last_ = nullptr;
}
