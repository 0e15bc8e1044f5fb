// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/summary_rebuild.h"

#include <algorithm>

#include "archive/archive_series.h"
#include "archive/field_values.h"
#include "archive/summary_accumulator.h"

namespace {

// A flush every so many blocks keeps the gathered buckets small.
constexpr int FLUSH_EVERY = 50000;

}  // namespace

// Empties the summary table and fills it again from the stored blocks with a good checksum and a
// housekeeping row. `series` lists the channels first and the field slots after them, and `values`
// follows the same order, by which the accumulator matches them. No transaction is started here:
// without one of the caller's, a failure midway would leave the summary partly filled.
void rebuild_summary(sql_connection& db) {
    db.execute("DELETE FROM summary");
    // The series are the channels and every slot of the field table.
    std::vector<int> series;
    for (const archive_series& s : all_series()) {
        if (s.number < FIELD_SERIES_BASE) {
            series.push_back(s.number);
        }
    }
    const std::size_t channel_count = series.size();
    const std::unique_ptr<sql_statement> fields = db.prepare("SELECT id FROM field ORDER BY id");
    std::vector<int> slots;
    while (fields->step()) {
        slots.push_back(static_cast<int>(fields->column_int(0)));
        series.push_back(FIELD_SERIES_BASE + slots.back());
    }
    fields->reset();
    // The highest slot plus one, not the number of slots: ids 0, 2 and 5 give 6, so that slot 5 is
    // a valid index.
    const std::size_t slot_count =
        slots.empty() ? 0
                      : static_cast<std::size_t>(*std::max_element(slots.begin(), slots.end())) + 1;
    summary_accumulator summary(db);
    const std::unique_ptr<sql_statement> rows = db.prepare(
        "SELECT block.station, block.time_ms, block.bytes, housekeeping.field_values FROM block "
        "JOIN housekeeping ON housekeeping.block = block.id WHERE block.crc_ok = 1");
    // Reused for each block; the two loops below overwrite every entry, so nothing carries over.
    std::vector<double> values(series.size());
    int count = 0;
    while (rows->step()) {
        const std::vector<std::uint8_t> bytes = rows->column_blob(2);
        const std::vector<float> floats = decode_field_values(rows->column_blob(3), slot_count);
        // series_value() gets a bare pointer without a length, so a shorter block must not reach
        // it.
        if (bytes.size() < 512) {
            continue;
        }
        for (std::size_t i = 0; i < channel_count; ++i) {
            values[i] = series_value(series[i], bytes.data(), nullptr, 0);
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            values[channel_count + i] = series_value(FIELD_SERIES_BASE + slots[i], bytes.data(),
                                                     floats.data(), floats.size());
        }
        summary.add(rows->column_int(0), rows->column_int(1), series, values);
        // A flush may split a bucket between two writes; the upsert merges the parts. The flush
        // after the loop writes the remainder.
        if (++count % FLUSH_EVERY == 0) {
            summary.flush();
        }
    }
    rows->reset();
    summary.flush();
}
