// SPDX-License-Identifier: GPL-3.0-or-later
// The archive against its floors, in one run:
//  - back-filling a log (zanvik-decode --archive) against decoding it
//    (zanvik-decode --format jsonl to /dev/null) plus a bare C program that
//    inserts the same rows with one prepared statement in one transaction;
//  - a trend of one channel at 2,000 columns from the summary against a
//    bare SQLite scan of that channel over the span (the columns compared
//    once: each column's minimum and maximum must be the scan's);
//  - the archive's size against the logs'.
// The trend and the size are measured on the archive named by
// $ZANVIK_YEAR_ARCHIVE (bench/year_archive makes a year of passes, with
// $ZANVIK_YEAR_LOG_BYTES the size of its logs), else on FILE's own.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "archive/trend_query.h"
#include "decode_archive.h"
#include "decode_file.h"
#include "decode_options.h"
#include "support/ratio_runner.h"

namespace {

// The summary query, the exact scan and the bare scan are all asked for this many columns, which
// is what lets same_extremes compare two results index by index.
constexpr int TREND_COLUMNS = 2000;
// This name, CHANNEL_BYTE and the conversion formula in bare_scan must describe the same channel,
// so change them together. The column comparison will not notice a mismatch, because it sets two
// archive queries against each other and leaves bare_scan out.
constexpr const char* TREND_CHANNEL = "Temp - Pan 1";
constexpr std::size_t CHANNEL_BYTE = 384 + 34;  // its raw byte in a housekeeping block

// Each row owns its text and bytes, so the timed insert reads nothing from the source archive and
// can lend SQLite pointers into the row.
struct bare_row {
    std::int64_t time_ms, digest, crc_ok;
    std::string type;
    std::vector<std::uint8_t> bytes, values;
};

// A file that cannot be examined counts as 0 bytes, so report_size can add the -wal file without
// first asking whether it exists.
std::uint64_t file_size(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// In WAL mode SQLite keeps -wal and -shm files beside the database, and the three belong together.
// The results are ignored because a file may well not be there yet.
void remove_archive(const std::string& path) {
    for (const char* end : {"", "-wal", "-shm"}) {
        std::remove((path + end).c_str());
    }
}

// The rows the back-fill stored, to insert again barely.
std::vector<bare_row> rows_of(const std::string& path) {
    std::vector<bare_row> rows;
    const std::unique_ptr<archive_store> store = archive_store::open(path, false);
    // The left join keeps blocks that have no housekeeping row; their field_values come back NULL
    // and become an empty vector below. Ordering by id makes the bare insert write the rows in the
    // archive's own order.
    const std::unique_ptr<sql_statement> query = store->db().prepare(
        "SELECT time_ms, digest, crc_ok, type, bytes, field_values FROM block LEFT JOIN "
        "housekeeping ON housekeeping.block = block.id ORDER BY block.id");
    while (query->step()) {
        rows.push_back({query->column_int(0), query->column_int(1), query->column_int(2),
                        query->column_text(3), query->column_blob(4),
                        query->is_null(5) ? std::vector<std::uint8_t>() : query->column_blob(5)});
    }
    return rows;
}

// The floor for storing: one table without secondary indexes, one statement, one transaction, and
// a fresh file on every call.
void bare_insert(const std::vector<bare_row>& rows, const std::string& path) {
    remove_archive(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The journal mode has to be set before BEGIN, since SQLite cannot switch to WAL inside a
    // transaction. The transaction stays open until the COMMIT after the loop; without it each
    // insert would commit by itself.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE block (id INTEGER PRIMARY KEY, time_ms "
                 "INTEGER, digest INTEGER, crc_ok INTEGER, type TEXT, bytes BLOB, field_values "
                 "BLOB); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO block (time_ms, digest, crc_ok, type, bytes, field_values) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (const bare_row& row : rows) {
        sqlite3_bind_int64(insert, 1, row.time_ms);
        sqlite3_bind_int64(insert, 2, row.digest);
        sqlite3_bind_int64(insert, 3, row.crc_ok);
        // SQLITE_STATIC makes SQLite use the row's memory without copying it. That holds because
        // rows outlives the step, and the next pass binds all six parameters anew.
        sqlite3_bind_text(insert, 4, row.type.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_blob(insert, 5, row.bytes.data(), static_cast<int>(row.bytes.size()),
                          SQLITE_STATIC);
        sqlite3_bind_blob(insert, 6, row.values.data(), static_cast<int>(row.values.size()),
                          SQLITE_STATIC);
        sqlite3_step(insert);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still unfinalized.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Leaves the filled archive on disk, because main may take the trend and the size from it; only
// the bare copy is removed here.
void bench_backfill(const bench_options& bench, const std::string& archive) {
    decode_options fill;
    fill.archive = true;
    fill.archive_db = archive;
    fill.input_files = {bench.file};
    fill.input_file = bench.file;
    fill.station = "bench";
    decode_options jsonl;
    jsonl.input_file = bench.file;
    jsonl.format = output_format::jsonl;
    std::FILE* sink = std::fopen("/dev/null", "wb");
    // This first fill is not timed. It supplies the rows for the floor, which are held in memory
    // so that reading them back costs the floor nothing.
    remove_archive(archive);
    decode_archive(fill, sink, stderr);
    const std::vector<bare_row> rows = rows_of(archive);
    const std::string bare_path = archive + ".bare";
    const ratio_figures figures = measure_ratio(
        bench.rounds,
        [&] {
            decode_file(jsonl, sink, stderr);
            bare_insert(rows, bare_path);
        },
        [&] {
            // Every measured run must start without an archive, or it would meet the blocks stored
            // by the run before. bare_insert does the same for the floor.
            remove_archive(archive);
            decode_archive(fill, sink, stderr);
        });
    std::fclose(sink);
    remove_archive(bare_path);
    std::printf("back-fill of %zu blocks:\n", rows.size());
    print_ratio("zanvik-decode --archive / (--format jsonl + bare prepared insert)", 1.5, figures);
}

// The bare scan: every good housekeeping block of the span, the channel's
// byte converted, folded into its column.
std::vector<trend_column> bare_scan(const std::string& path, const trend_request& request) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* scan = nullptr;
    // The span is half-open: from_ms is included and to_ms is not.
    sqlite3_prepare_v2(db,
                       "SELECT time_ms, bytes FROM block WHERE time_ms >= ? AND time_ms < ? AND "
                       "type = 'Q' AND crc_ok = 1",
                       -1, &scan, nullptr);
    sqlite3_bind_int64(scan, 1, request.from_ms);
    sqlite3_bind_int64(scan, 2, request.to_ms);
    std::vector<trend_column> columns(TREND_COLUMNS);
    const double span = static_cast<double>(request.to_ms - request.from_ms);
    while (sqlite3_step(scan) == SQLITE_ROW) {
        const std::int64_t t = sqlite3_column_int64(scan, 0);
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(scan, 1));
        // A raw byte of 205 gives 85 / 1.71, about 49.71, and one below 120 gives a negative
        // value. The cast rounds to single precision before the value is widened to double.
        const double value = static_cast<float>((bytes[CHANNEL_BYTE] - 120) / 1.71);
        // The column is the elapsed fraction of the span times 2,000: a block 1,000,000 ms into a
        // span of 4,000,000 ms falls in column 500.
        auto i = static_cast<std::size_t>(static_cast<double>(t - request.from_ms) / span *
                                          TREND_COLUMNS);
        // The fraction is below 1, but floating-point rounding could still bring the product to
        // 2,000, one past the last column.
        i = std::min<std::size_t>(i, TREND_COLUMNS - 1);
        trend_column& c = columns[i];
        // The first sample sets both extremes whatever they held before, so the count may only be
        // raised after both tests.
        c.low = c.samples == 0 ? value : std::min(c.low, value);
        c.high = c.samples == 0 ? value : std::max(c.high, value);
        ++c.samples;
    }
    sqlite3_finalize(scan);
    sqlite3_close(db);
    return columns;
}

// Values are compared exactly, without a tolerance. A column filled on one side only counts as
// differing, two empty ones agree, and sample counts are not compared. Unequal lengths show only
// in the return value, not in the printed count.
bool same_extremes(const std::vector<trend_column>& a, const std::vector<trend_column>& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if ((a[i].samples == 0) != (b[i].samples == 0) ||
            (a[i].samples > 0 && (a[i].low != b[i].low || a[i].high != b[i].high))) {
            ++differing;
        }
    }
    std::printf("columns whose minimum or maximum differ from the full scan's: %d of %zu\n",
                differing, a.size());
    return differing == 0 && a.size() == b.size();
}

void bench_trend(const bench_options& bench, const std::string& archive) {
    const std::unique_ptr<archive_store> store = archive_store::open(archive, false);
    trend_request request;
    resolve_trend_series(*store, TREND_CHANNEL, request);
    std::int64_t first = 0, last = 0;
    archive_time_range(*store, std::nullopt, true, first, last);
    request.from_ms = first;
    // The end is exclusive, so one millisecond is added to keep the last block: with blocks from
    // 1000 to 5000 the span is 1000 to 5001. It also keeps the span above zero when first and last
    // are equal.
    request.to_ms = last + 1;
    const std::vector<trend_column> fast = trend_columns(*store, request, TREND_COLUMNS);
    // The exact scan assigns columns by integer arithmetic; compare with it.
    const std::vector<trend_column> full = trend_columns_by_scan(*store, request, TREND_COLUMNS);
    // A difference is printed but does not stop the timing.
    same_extremes(fast, full);
    // The floor opens and closes its own connection in every run, while the store stays open
    // across all rounds.
    const ratio_figures figures = measure_ratio(
        bench.rounds, [&] { bare_scan(archive, request); },
        [&] { trend_columns(*store, request, TREND_COLUMNS); });
    std::printf("trend of %s over %.1f days at %d columns:\n", TREND_CHANNEL,
                static_cast<double>(request.to_ms - request.from_ms) / 86'400'000.0, TREND_COLUMNS);
    print_ratio("summary trend / bare SQLite scan", 0.1, figures);
}

// The -wal file is counted because it can hold pages not yet moved into the database. A megabyte
// is 10^6 bytes here, so 150 MB of archive for 100 MB of logs prints 1.50; an unknown log size of
// 0 prints 0.00.
void report_size(const std::string& archive, std::uint64_t log_bytes) {
    const std::uint64_t bytes = file_size(archive) + file_size(archive + "-wal");
    std::printf("archive size %.1f MB for %.1f MB of logs: ratio %.2f (goal <= 2)\n",
                static_cast<double>(bytes) / 1e6, static_cast<double>(log_bytes) / 1e6,
                log_bytes > 0 ? static_cast<double>(bytes) / static_cast<double>(log_bytes) : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const bench_options bench = parse_bench_options(
        argc, argv, "Times back-filling the archive and a trend from it against their floors.");
    const std::string archive = bench.file + ".bench.sqlite";
    // Must come first: without a year archive, the trend and the size below are measured on the
    // file this leaves behind.
    bench_backfill(bench, archive);
    const char* year = std::getenv("ZANVIK_YEAR_ARCHIVE");
    const char* year_logs = std::getenv("ZANVIK_YEAR_LOG_BYTES");
    if (year != nullptr && year[0] != '\0') {
        bench_trend(bench, year);
        report_size(year, year_logs != nullptr ? std::strtoull(year_logs, nullptr, 10) : 0);
    } else {
        bench_trend(bench, archive);
        report_size(archive, file_size(bench.file));
    }
    // Removes only the archive built here; one named by the environment is left in place.
    remove_archive(archive);
    return 0;
}
