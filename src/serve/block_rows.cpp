// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/block_rows.h"

#include <algorithm>
#include <cstring>

#include "serve/station_replay.h"

namespace {

// Reads the archive's block and station tables for the server through prepared statements, holding
// no state between calls. The functions that return whole blocks share one column list, which
// read_row takes apart by position, so the two must change together. A caller can walk forward in
// pages by passing the last id it got as the next `after`, while the reading of a pass walks
// backward from a given row and is turned round at the end.
block_row read_row(sql_statement& rows) {
    block_row row;
    row.id = rows.column_int(0);
    row.station = rows.column_int(1);
    row.time_ms = rows.column_int(2);
    row.number = static_cast<std::uint64_t>(rows.column_int(3));
    const std::vector<std::uint8_t> bytes = rows.column_blob(4);
    // A stored block shorter than the array leaves zeros at its end, and a longer one is cut, so
    // the copy stays within both buffers.
    std::memcpy(row.bytes.data(), bytes.data(), std::min(bytes.size(), row.bytes.size()));
    return row;
}

constexpr const char* ROW_COLUMNS = "SELECT id, station, time_ms, source_block, bytes FROM block ";

}  // namespace

std::vector<block_row> rows_after(archive_store& store, std::int64_t after, int limit,
                                  std::optional<std::int64_t> station) {
    const std::unique_ptr<sql_statement> rows =
        store.db().prepare(std::string(ROW_COLUMNS) + "WHERE id > ?" +
                           (station ? " AND station = ?" : "") + " ORDER BY id LIMIT ?");
    // The placeholders are numbered as they occur, so the limit is parameter 3 with a station and
    // 2 without one.
    int next = 1;
    rows->bind_int(next++, after);
    if (station) {
        rows->bind_int(next++, *station);
    }
    rows->bind_int(next, limit);
    std::vector<block_row> out;
    while (rows->step()) {
        out.push_back(read_row(*rows));
    }
    return out;
}

std::vector<block_row> pass_rows_until(archive_store& store, std::int64_t station,
                                       std::int64_t last, int limit) {
    // Newest first, so that the limit drops the oldest rows and reading can stop at the start of
    // the pass.
    const std::unique_ptr<sql_statement> rows = store.db().prepare(
        std::string(ROW_COLUMNS) + "WHERE station = ? AND id <= ? ORDER BY id DESC LIMIT ?");
    rows->bind_int(1, station);
    rows->bind_int(2, last);
    rows->bind_int(3, limit);
    std::vector<block_row> out;
    while (rows->step()) {
        block_row row = read_row(*rows);
        // The row just read is the earlier of the two. With a break between rows 10 and 11 and
        // `last` at 12, the loop keeps 12 and 11, stops at 10, and the result is 11, 12.
        if (!out.empty() && starts_new_pass(row.time_ms, out.back().time_ms)) {
            break;
        }
        out.push_back(std::move(row));
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<std::pair<std::int64_t, std::string>> station_names(archive_store& store) {
    const std::unique_ptr<sql_statement> rows =
        store.db().prepare("SELECT id, name FROM station ORDER BY name");
    std::vector<std::pair<std::int64_t, std::string>> out;
    while (rows->step()) {
        out.emplace_back(rows->column_int(0), rows->column_text(1));
    }
    return out;
}

std::vector<std::pair<std::int64_t, std::int64_t>> last_rows(archive_store& store) {
    // Grouping covers only stations that have blocks; one without any is missing from the result,
    // not listed with 0.
    const std::unique_ptr<sql_statement> rows =
        store.db().prepare("SELECT station, max(id) FROM block GROUP BY station");
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    while (rows->step()) {
        out.emplace_back(rows->column_int(0), rows->column_int(1));
    }
    return out;
}

std::int64_t last_row(archive_store& store) {
    return query_int(store.db(), "SELECT max(id) FROM block", 0);
}
