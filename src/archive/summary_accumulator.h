// SPDX-License-Identifier: GPL-3.0-or-later
// Gathers the minimum and maximum of every series per summary bucket while
// blocks are stored, and writes them in the same transaction: one upsert
// per series and bucket touched, merged with what the bucket held. A block
// is gathered into its bucket of level 0 alone; the levels above are made
// from those at the flush (their buckets nest), not block by block.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "archive/sql_connection.h"
#include "archive/summary_levels.h"

class summary_accumulator {
public:
    explicit summary_accumulator(sql_connection& db);
    // One good housekeeping block of `station` at time_ms, its value per
    // series (in the order of `series`; NaN for none).
    void add(std::int64_t station, std::int64_t time_ms, const std::vector<int>& series,
             const std::vector<double>& values);
    // Writes and forgets everything gathered.
    void flush();

private:
    struct extent {
        double low, high;
        std::int64_t samples;
    };
    using bucket_key = std::tuple<std::int64_t, int, std::int64_t>;  // station, level, bucket
    struct bucket {
        std::vector<int> series;
        std::vector<extent> extents;
    };
    std::unique_ptr<sql_statement> upsert_;
    static void merge(bucket& into, const bucket& from);
    void write(const std::map<bucket_key, bucket>& buckets);

    std::map<bucket_key, bucket> buckets_;  // level 0
    // The bucket added to last (map nodes stay where they are).
    bucket* last_ = nullptr;
    bucket_key last_key_{};
};
