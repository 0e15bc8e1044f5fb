// SPDX-License-Identifier: GPL-3.0-or-later
// The archive: every block received or back-filled, with its station,
// source and time, its decoded fields, WOD samples or text, and the trend
// summary, in SQLite or PostgreSQL.
//
// Storing is idempotent: a block is one row per station, time and content,
// so the same log stored twice, or again after it grew, adds only what is
// new, and a block that two stations heard is kept once for each of them,
// one of the copies marked best. Each add_blocks call is one transaction.
//
// Not thread-safe: one store belongs to one thread (archive_writer's worker
// while archiving live).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/archived_block.h"
#include "archive/field_values.h"
#include "archive/sql_connection.h"
#include "archive/summary_accumulator.h"

// $XDG_DATA_HOME/zanvik/archive.sqlite (~/.local/share/zanvik/ without it).
std::string default_archive_path();
// True for a PostgreSQL connection URL (postgresql:// or postgres://).
bool is_postgres_url(const std::string& location);

struct add_outcome {
    std::uint64_t added = 0;
    std::uint64_t duplicates = 0;
    std::vector<std::int64_t> ids;  // per block given: its row (new or the one already there)
};

class archive_store {
public:
    // Opens the archive at `location` (a file path or a postgresql:// URL),
    // creating or migrating it when `writable`. Throws sql_error.
    static std::unique_ptr<archive_store> open(const std::string& location, bool writable);
    explicit archive_store(std::unique_ptr<sql_connection> db, bool writable);

    // Stores the blocks (timed, in stream order) in one transaction.
    add_outcome add_blocks(const std::vector<archived_block>& blocks);
    // The same in the transaction open since the last commit() (one is
    // begun when none is), for a back-fill to store several batches in
    // one; commit() ends it, its summary written. On a failure the open
    // transaction is rolled back, the blocks added in it since lost.
    add_outcome add_uncommitted(const std::vector<archived_block>& blocks);
    void commit();
    // Works out what storing the block takes but the database (its digest,
    // values and text) into block.work, ahead of add_blocks. Reads only what
    // the store fixed when it opened, so another thread may call it.
    void prepare(archived_block& block) const;
    // Marks block `id` the best copy of its block, and the other stations'
    // copies of that block (around its time, the same bytes but for a few
    // damaged ones) not.
    void mark_best(std::int64_t id);

    // The raw bytes of each field of the program's field table (in its
    // order) as block `id` was stored with them; none for a block that is
    // not a housekeeping block.
    std::vector<std::vector<std::uint8_t>> field_raw(std::int64_t id);

    sql_connection& db() { return *db_; }
    // SQLite: sync at checkpoints only, fewer of them, with a page cache
    // that holds a batch (a back-fill, which can be run again), or at every
    // commit (live blocks, the default). Not for PostgreSQL.
    void set_durable_commits(bool durable);
    // The database slot of each field of the field table (field_values.h).
    const std::vector<int>& field_slots() const { return slots_; }

private:
    void prepare_statements();
    void load_field_slots(bool writable);
    void add_field_slots(const std::map<std::string, int>& known, int next, sql_statement* insert);
    std::int64_t station_id(const std::string& name);
    std::int64_t source_id(source_kind kind, const std::string& name);
    bool decide_best(const archived_block& block, std::int64_t station, std::uint64_t digest);
    void store_decoded(const archived_block& block, const archived_work& work, std::int64_t id,
                       std::int64_t station);
    void add_one(const archived_block& block, add_outcome& outcome);
    std::vector<std::int64_t> copies_around(const std::unique_ptr<sql_statement>& query,
                                            const archived_block& block, std::int64_t station);
    std::int64_t text_id(const std::string& body, std::int64_t digest);
    void make_summary_series();
    void work_out(const archived_block& block, archived_work& work) const;
    std::int64_t inserted_id(sql_statement& insert);
    std::int64_t raw_layout_id(const archived_block& block);
    std::int64_t stored_layout(const std::vector<std::uint8_t>& layout);

    std::unique_ptr<sql_connection> db_;
    std::vector<int> slots_;
    std::map<std::string, std::int64_t> stations_;
    std::map<std::pair<int, std::string>, std::int64_t> sources_;
    // Texts stored or found lately, by digest: their row and body.
    std::unordered_map<std::int64_t, std::pair<std::int64_t, std::string>> texts_;
    std::unique_ptr<sql_statement> insert_block_, find_block_, insert_housekeeping_, insert_wod_,
        insert_text_, good_copies_, failed_best_, best_near_, copies_near_, set_best_,
        insert_station_, find_station_, insert_source_, find_source_, block_of_, insert_body_,
        find_body_, find_layout_, insert_layout_;
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> recent_layouts_;
    raw_layout_work layout_work_;
    std::vector<int> summary_series_;
    std::vector<std::size_t> summary_fields_;  // per series: its field's index, or SIZE_MAX
    archived_work work_;                       // for blocks not prepared
    std::unique_ptr<summary_accumulator> summary_;
    void abandon();  // rolls the open transaction back
    bool in_transaction_ = false;
    bool other_stations_ = true;  // this transaction: copies of another station may exist
};

// A 64-bit digest of the 512 bytes (FNV-1a), stored as a signed integer.
std::int64_t block_digest(const std::uint8_t* bytes);
