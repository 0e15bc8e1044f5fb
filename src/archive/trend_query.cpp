// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/trend_query.h"

#include <algorithm>
#include <cmath>

#include "archive/archive_series.h"
#include "archive/field_values.h"
#include "archive/summary_levels.h"

namespace {

// The start of column i of n over [from, to).
std::int64_t column_start(const trend_request& r, int i, int n) {
    // Multiplying before dividing keeps rounding errors from adding up over the columns, and 128
    // bits have room for the product. A range from 0 to 10 ms in 3 columns gives the starts 0, 3
    // and 6 and the end 10.
    const __int128 span = r.to_ms - r.from_ms;
    return r.from_ms + static_cast<std::int64_t>(span * i / n);
}

// Each end is computed as the start of the next column, so the columns meet without gap or
// overlap. Zero or fewer columns give an empty vector.
std::vector<trend_column> empty_columns(const trend_request& request, int columns) {
    std::vector<trend_column> made(static_cast<std::size_t>(std::max(columns, 0)));
    for (int i = 0; i < columns; ++i) {
        made[static_cast<std::size_t>(i)].start_ms = column_start(request, i, columns);
        made[static_cast<std::size_t>(i)].end_ms = column_start(request, i + 1, columns);
    }
    return made;
}

// A sample count of 0 marks a column as empty, whatever its low and high say; the first fold
// therefore overwrites them instead of comparing. A single sample is folded as its own low and
// high.
void fold(trend_column& column, double low, double high, std::int64_t samples) {
    if (samples <= 0) {
        return;
    }
    if (column.samples == 0) {
        column.low = low;
        column.high = high;
    } else {
        column.low = std::min(column.low, low);
        column.high = std::max(column.high, high);
    }
    column.samples += samples;
}

// Reads the stored samples of a time range, as one statement prepared once.
class sample_reader {
public:
    // Builds the query once, for read() to run with different times. The raw block is enough for a
    // channel, while a field also needs the housekeeping row. best_only has an effect only when
    // the request names no station.
    sample_reader(archive_store& store, const trend_request& request, bool best_only)
        : request_(request) {
        const bool field = request.series >= FIELD_SERIES_BASE;
        // The range includes its start and excludes its end, so adjoining reads never take a block
        // twice.
        std::string sql = std::string("SELECT block.time_ms, block.station, block.bytes") +
                          (field ? ", housekeeping.field_values FROM block JOIN housekeeping ON "
                                   "housekeeping.block = block.id"
                                 : " FROM block") +
                          " WHERE block.time_ms >= ? AND block.time_ms < ? AND block.type = 'Q' "
                          "AND block.crc_ok = 1";
        if (request.station) {
            sql += " AND block.station = ?";
        } else if (best_only) {
            sql += " AND block.best = 1";
        }
        // trend_columns_by_scan() relies on this order, as it only moves forward through its
        // columns.
        sql += " ORDER BY block.time_ms";
        statement_ = store.db().prepare(sql);
        if (field) {
            const std::vector<int>& slots = store.field_slots();
            // Highest slot plus one: slots 2, -1 and 0 give 3. If all are -1, the conversion wraps
            // round and the sum is 0.
            slot_count_ =
                slots.empty()
                    ? 0
                    : static_cast<std::size_t>(*std::max_element(slots.begin(), slots.end())) + 1;
        }
        field_ = field;
    }
    void read(std::int64_t from_ms, std::int64_t to_ms,
              const std::function<void(const trend_sample&)>& take) {
        // Common when a column begins or ends exactly on a bucket boundary; returning here saves a
        // query.
        if (from_ms >= to_ms) {
            return;
        }
        // Readies the statement even if the last read was cut short by an exception from `take`
        // and never got to its own reset.
        statement_->reset();
        statement_->bind_int(1, from_ms);
        statement_->bind_int(2, to_ms);
        if (request_.station) {
            statement_->bind_int(3, *request_.station);
        }
        while (statement_->step()) {
            const std::vector<std::uint8_t> bytes = statement_->column_blob(2);
            // series_value() cannot check the length of the block, so other sizes are passed over.
            if (bytes.size() != 512) {
                continue;
            }
            double value = NAN;
            if (field_) {
                const std::vector<float> values =
                    decode_field_values(statement_->column_blob(3), slot_count_);
                value = series_value(request_.series, bytes.data(), values.data(), values.size());
            } else {
                value = series_value(request_.series, bytes.data(), nullptr, 0);
            }
            // NaN means that the block has no value for this series; leaving it out here spares
            // the callers the test.
            if (!std::isnan(value)) {
                take({statement_->column_int(0), value, statement_->column_int(1)});
            }
        }
        statement_->reset();
    }

private:
    // Held by reference: the request must outlive the reader and keep its station, which decided
    // the number of parameters.
    const trend_request& request_;
    std::unique_ptr<sql_statement> statement_;
    std::size_t slot_count_ = 0;
    bool field_ = false;
};

struct summary_row {
    std::int64_t bucket;
    double low, high;
    std::int64_t samples;
};

// Every bucket of one level with samples in [first, last], in order.
std::vector<summary_row> read_level(archive_store& store, const trend_request& request, int level,
                                    std::int64_t first, std::int64_t last) {
    // Grouping by bucket merges the stations when none is named, so there is at most one row per
    // bucket. Both bounds are inclusive, unlike the half-open ranges elsewhere here.
    std::string sql =
        "SELECT bucket, min(low), max(high), sum(samples) FROM summary WHERE series = ? AND "
        "level = ? AND bucket BETWEEN ? AND ?";
    if (request.station) {
        sql += " AND station = ?";
    }
    sql += " GROUP BY bucket ORDER BY bucket";
    const std::unique_ptr<sql_statement> query = store.db().prepare(sql);
    query->bind_int(1, request.series);
    query->bind_int(2, level);
    query->bind_int(3, first);
    query->bind_int(4, last);
    if (request.station) {
        query->bind_int(5, *request.station);
    }
    std::vector<summary_row> rows;
    while (query->step()) {
        rows.push_back({query->column_int(0), query->column_double(1), query->column_double(2),
                        query->column_int(3)});
    }
    return rows;
}

// Folds the buckets [first, last) of one level into the column.
void fold_buckets(const std::vector<summary_row>& rows, std::int64_t first, std::int64_t last,
                  trend_column& column) {
    // The binary search needs the rows sorted by bucket, as read_level() returns them. Buckets
    // without samples have no row and are simply not met.
    auto at =
        std::lower_bound(rows.begin(), rows.end(), first,
                         [](const summary_row& row, std::int64_t b) { return row.bucket < b; });
    for (; at != rows.end() && at->bucket < last; ++at) {
        fold(column, at->low, at->high, at->samples);
    }
}

// Rounds up by flooring the negated value: 7 over 8 gives 1, 8 over 8 gives 1, and -7 over 8 gives
// 0.
std::int64_t ceil_div(std::int64_t a, std::int64_t b) {
    return -floor_div(-a, b);
}

// Fills a column from as few pieces as the levels allow: raw samples at its two ends, then level 0
// buckets, then wider ones towards the middle. The pieces must not overlap, or samples would be
// counted twice. It holds references, so the level rows and the reader must outlive it.
class column_cover {
public:
    column_cover(std::vector<std::vector<summary_row>>& levels, int top, sample_reader& reader)
        : levels_(levels), top_(top), reader_(reader) {}

    void cover(trend_column& column) {
        // Rounding inwards leaves only buckets that lie wholly in the column. From 200,000 to
        // 6,100,000 ms these are 1 to 19, with raw reads for the 100,000 ms left at either end.
        const std::int64_t first = ceil_div(column.start_ms, SUMMARY_BASE_MS);
        const std::int64_t last = floor_div(column.end_ms, SUMMARY_BASE_MS);
        // With top_ below 0 no level is loaded. A column can also be wide enough and still hold no
        // whole bucket: 100,000 to 500,000 ms gives first = last = 1. Raw samples then serve for
        // all of it.
        if (top_ < 0 || first >= last) {
            raw(column, column.start_ms, column.end_ms);
            return;
        }
        raw(column, column.start_ms, first * SUMMARY_BASE_MS);
        cover_level(column, 0, first, last);
        raw(column, last * SUMMARY_BASE_MS, column.end_ms);
    }

private:
    // Whole buckets [first, last) of `level`: the wider ones inside, these at the ends.
    void cover_level(trend_column& column, int level, std::int64_t first, std::int64_t last) {
        const std::vector<summary_row>& rows = levels_[static_cast<std::size_t>(level)];
        if (level < top_) {
            // For buckets 1 to 19 (first 1, last 20) this gives 1 and 2: level 0 supplies 1 to 7,
            // bucket 1 of level 1 stands for 8 to 15, and level 0 supplies 16 to 19. If no wider
            // bucket fits, the whole run is folded at this level.
            const std::int64_t up_first = ceil_div(first, SUMMARY_FACTOR);
            const std::int64_t up_last = floor_div(last, SUMMARY_FACTOR);
            if (up_first < up_last) {
                fold_buckets(rows, first, up_first * SUMMARY_FACTOR, column);
                cover_level(column, level + 1, up_first, up_last);
                fold_buckets(rows, up_last * SUMMARY_FACTOR, last, column);
                return;
            }
        }
        fold_buckets(rows, first, last, column);
    }
    void raw(trend_column& column, std::int64_t from_ms, std::int64_t to_ms) {
        reader_.read(from_ms, to_ms,
                     [&](const trend_sample& s) { fold(column, s.value, s.value, 1); });
    }

    std::vector<std::vector<summary_row>>& levels_;
    int top_;
    sample_reader& reader_;
};

}  // namespace

// Fills in the request's name, unit and series for a channel or field. On false the series is not
// usable, though name and unit may already have been set.
bool resolve_trend_series(archive_store& store, const std::string& channel,
                          trend_request& request) {
    const std::optional<archive_series> series = find_series(channel);
    if (!series) {
        return false;
    }
    request.name = series->name;
    request.unit = series->unit;
    if (series->number < FIELD_SERIES_BASE) {
        request.series = series->number;
        return true;
    }
    // A field's number in the series list is not its place in this archive: field_slots()
    // translates it to the slot under which the values are stored. A negative slot makes the
    // result false.
    const int slot =
        store.field_slots()[static_cast<std::size_t>(series->number - FIELD_SERIES_BASE)];
    request.series = FIELD_SERIES_BASE + slot;
    return slot >= 0;
}

std::optional<std::int64_t> find_station(archive_store& store, const std::string& name) {
    const std::unique_ptr<sql_statement> query =
        store.db().prepare("SELECT id FROM station WHERE name = ?");
    query->bind_text(1, name);
    if (query->step()) {
        return query->column_int(0);
    }
    return std::nullopt;
}

bool archive_time_range(archive_store& store, std::optional<std::int64_t> station,
                        bool housekeeping_only, std::int64_t& first_ms, std::int64_t& last_ms) {
    // The condition that is always true gives the station test below a WHERE to attach to with
    // AND.
    std::string sql = "SELECT min(time_ms), max(time_ms) FROM block WHERE ";
    sql += housekeeping_only ? "type = 'Q' AND crc_ok = 1" : "1 = 1";
    if (station) {
        sql += " AND station = ?";
    }
    const std::unique_ptr<sql_statement> query = store.db().prepare(sql);
    if (station) {
        query->bind_int(1, *station);
    }
    // An aggregate yields one row even when no block matches, with NULL in it, so the row alone
    // proves nothing. On false first_ms and last_ms stay untouched.
    if (!query->step() || query->is_null(0)) {
        return false;
    }
    first_ms = query->column_int(0);
    last_ms = query->column_int(1);
    // last_ms is the time of the last block itself, whereas a request's to_ms is exclusive: a
    // range ending at last_ms leaves that block out.
    return true;
}

// Answers from the summary where whole buckets fit and from raw blocks at the column ends, so a
// long range does not mean reading every block. An empty or reversed range returns the columns
// without samples.
std::vector<trend_column> trend_columns(archive_store& store, const trend_request& request,
                                        int columns) {
    std::vector<trend_column> made = empty_columns(request, columns);
    if (made.empty() || request.to_ms <= request.from_ms) {
        return made;
    }
    // The widest level that fits in a column; the narrowest column decides.
    std::int64_t narrowest = INT64_MAX;
    for (const trend_column& column : made) {
        narrowest = std::min(narrowest, column.end_ms - column.start_ms);
    }
    // Stays at -1 when even a level 0 bucket is wider than a column. With a narrowest column of
    // 3,000,000 ms, the widths 300,000 and 2,400,000 fit and 19,200,000 does not, so top is 1.
    int top = -1;
    while (top + 1 < SUMMARY_LEVELS && summary_width(top + 1) <= narrowest) {
        ++top;
    }
    std::vector<std::vector<summary_row>> levels(static_cast<std::size_t>(std::max(top + 1, 0)));
    for (int level = 0; level <= top; ++level) {
        const std::int64_t width = summary_width(level);
        // The first and last bucket may reach beyond the request; that does no harm, as
        // column_cover folds only buckets lying wholly inside a column.
        levels[static_cast<std::size_t>(level)] =
            read_level(store, request, level, floor_div(request.from_ms, width),
                       floor_div(request.to_ms, width));
    }
    // Not limited to the best blocks, because the summary rows are not either; the ends of a
    // column must count by the same rule as its middle. One reader serves all columns, so its
    // statement is prepared once.
    sample_reader reader(store, request, false);
    column_cover cover(levels, top, reader);
    for (trend_column& column : made) {
        cover.cover(column);
    }
    return made;
}

// Gives the columns from raw blocks alone, without the summary, at the cost of reading every block
// in the range.
std::vector<trend_column> trend_columns_by_scan(archive_store& store, const trend_request& request,
                                                int columns) {
    std::vector<trend_column> made = empty_columns(request, columns);
    if (made.empty() || request.to_ms <= request.from_ms) {
        return made;
    }
    sample_reader reader(store, request, false);
    std::size_t at = 0;
    reader.read(request.from_ms, request.to_ms, [&](const trend_sample& s) {
        // Samples come in time order, so the index only moves forward, passing columns that stay
        // empty. The first test keeps it on the last column at the end.
        while (at + 1 < made.size() && s.time_ms >= made[at].end_ms) {
            ++at;
        }
        fold(made[at], s.value, s.value, 1);
    });
    return made;
}

// Passes on single samples in time order. Without a station in the request only blocks marked as
// best are taken, unlike in the column functions.
void trend_samples(archive_store& store, const trend_request& request,
                   const std::function<void(const trend_sample&)>& take) {
    sample_reader reader(store, request, true);
    reader.read(request.from_ms, request.to_ms, take);
}
