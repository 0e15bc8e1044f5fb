// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_store.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "archive/archive_schema.h"
#include "archive/archive_series.h"
#include "archive/field_values.h"
#include "archive/lazy_statement.h"
#include "archive/postgres_connection.h"
#include "archive/sqlite_connection.h"
#include "archive/wod_set.h"

namespace {

// Copies of one block at two stations lie this close in time: a failed
// copy's time is derived from the station's last good housekeeping block,
// its good copy's carried in whole seconds.
constexpr std::int64_t COPY_WINDOW_MS = 10'000;
// A damaged copy differs from its block in at most this many bytes.
constexpr int MAX_DAMAGED_BYTES = 64;

bool same_block(const std::vector<std::uint8_t>& stored, const std::uint8_t* bytes) {
    if (stored.size() != DATA_BLOCK_SIZE ||
        (stored[0] & ~BAD_CRC_FLAG) != (bytes[0] & ~BAD_CRC_FLAG)) {
        return false;
    }
    int differing = 0;
    for (std::size_t i = 1; i < DATA_BLOCK_SIZE && differing <= MAX_DAMAGED_BYTES; ++i) {
        differing += stored[i] != bytes[i] ? 1 : 0;
    }
    return differing <= MAX_DAMAGED_BYTES;
}
// The texts remembered with their rows; bulletins repeat, so few are needed.
constexpr std::size_t MAX_KNOWN_TEXTS = 4096;
// The raw layouts tried before a new one is made: a few fields' bytes lie
// in one of two or three places (the main or the events frame, a
// transmitter's power kept from an earlier block), and the layouts are
// their combinations.
constexpr std::size_t MAX_RECENT_LAYOUTS = 32;

void join_lines(const std::vector<std::string>& lines, std::string& text) {
    text.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size()) {
            text += '\n';
        }
    }
}

}  // namespace

namespace {

std::int64_t fnv_digest(const std::uint8_t* bytes, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return static_cast<std::int64_t>(hash);
}

std::int64_t text_digest(const std::string& body) {
    return fnv_digest(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
}

}  // namespace

std::int64_t block_digest(const std::uint8_t* bytes) {
    return fnv_digest(bytes, DATA_BLOCK_SIZE);
}

std::string default_archive_path() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/zanvik/archive.sqlite";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/zanvik/archive.sqlite";
}

bool is_postgres_url(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<archive_store> archive_store::open(const std::string& location, bool writable) {
    std::unique_ptr<sql_connection> db =
        is_postgres_url(location) ? open_postgres(location) : open_sqlite(location, !writable);
    return std::make_unique<archive_store>(std::move(db), writable);
}

archive_store::archive_store(std::unique_ptr<sql_connection> db, bool writable)
    : db_(std::move(db)) {
    if (writable) {
        prepare_archive_schema(*db_);
    } else {
        check_archive_schema(*db_);
    }
    load_field_slots(writable);
    if (writable) {
        make_summary_series();
        prepare_statements();
        summary_ = std::make_unique<summary_accumulator>(*db_);
    }
}

namespace {

// True when the rows (by id) are the program's fields, each in the slot of
// its place in the field table.
bool in_field_order(const std::vector<std::pair<int, std::string>>& stored) {
    const std::vector<std::string>& names = field_column_names();
    if (stored.size() != names.size()) {
        return false;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (stored[i].first != static_cast<int>(i) || stored[i].second != names[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Each field of the program's table keeps the slot it was first stored
// in; a field new to this program gets the next free one.
void archive_store::load_field_slots(bool writable) {
    const std::unique_ptr<sql_statement> rows =
        db_->prepare("SELECT id, name FROM field ORDER BY id");
    std::vector<std::pair<int, std::string>> stored;
    while (rows->step()) {
        stored.emplace_back(static_cast<int>(rows->column_int(0)), rows->column_text(1));
    }
    // Mostly the table as this program fills it: its fields in their order.
    if (in_field_order(stored)) {
        slots_.resize(stored.size());
        std::iota(slots_.begin(), slots_.end(), 0);
        return;
    }
    std::map<std::string, int> known;
    int next = 0;
    for (const auto& [id, name] : stored) {
        known[name] = id;
        next = std::max(next, id + 1);
    }
    std::unique_ptr<sql_statement> insert;
    if (writable) {
        insert = db_->prepare("INSERT INTO field (id, name) VALUES (?, ?) ON CONFLICT DO NOTHING");
    }
    slots_.clear();
    // New fields in one transaction, not one each (each a sync to disk).
    const bool adding =
        writable && std::any_of(field_column_names().begin(), field_column_names().end(),
                                [&](const std::string& name) { return known.count(name) == 0; });
    if (adding) {
        begin_writing(*db_);
    }
    try {
        add_field_slots(known, next, insert.get());
    } catch (...) {
        if (adding) {
            try {
                db_->execute("ROLLBACK");
            } catch (const sql_error&) {
            }
        }
        throw;
    }
    if (adding) {
        db_->execute("COMMIT");
    }
}

// Each field's slot: the known one, or (`insert` given) the next free one.
void archive_store::add_field_slots(const std::map<std::string, int>& known, int next,
                                    sql_statement* insert) {
    for (const std::string& name : field_column_names()) {
        const auto found = known.find(name);
        if (found != known.end()) {
            slots_.push_back(found->second);
            continue;
        }
        slots_.push_back(insert != nullptr ? next : -1);
        if (insert != nullptr) {
            insert->reset();
            insert->bind_int(1, next);
            insert->bind_text(2, name);
            insert->step();
            ++next;
        }
    }
}

// An insert and the id of its row, 0 when it inserted none. SQLite is
// asked for the row id: its RETURNING gathers the row in a temporary table
// for every statement run.
namespace {

std::string returning_id(bool lite, const char* insert) {
    return lite ? std::string(insert) : std::string(insert).append(" RETURNING id");
}

}  // namespace

std::int64_t archive_store::inserted_id(sql_statement& insert) {
    std::int64_t id = 0;
    if (db_->dialect() == sql_dialect::sqlite) {
        insert.step();
        id = db_->changed_rows() == 1 ? db_->last_row_id() : 0;
    } else if (insert.step()) {
        id = insert.column_int(0);
    }
    insert.reset();
    return id;
}

// Each compiled at its first use: a short job runs few of them.
void archive_store::prepare_statements() {
    sql_connection& db = *db_;
    const bool lite = db.dialect() == sql_dialect::sqlite;
    const char* const insert_block =
        "INSERT INTO block (time_ms, station, digest, time_derived, type, crc_ok, best, source, "
        "source_block, bytes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING";
    insert_block_ = prepare_lazily(db, returning_id(lite, insert_block));
    find_block_ =
        prepare_lazily(db, "SELECT id FROM block WHERE time_ms = ? AND station = ? AND digest = ?");
    insert_housekeeping_ = prepare_lazily(
        db, "INSERT INTO housekeeping (block, field_values, raw, raw_layout) VALUES (?, ?, ?, ?)");
    find_layout_ = prepare_lazily(db, "SELECT id, offsets FROM raw_layout WHERE digest = ?");
    insert_layout_ = prepare_lazily(
        db, returning_id(lite, "INSERT INTO raw_layout (digest, offsets) VALUES (?, ?)"));
    insert_wod_ = prepare_lazily(
        db, "INSERT INTO wod_set (block, channel, label, samples) VALUES (?, ?, ?, ?)");
    insert_text_ = prepare_lazily(db, "INSERT INTO text_block (block, text) VALUES (?, ?)");
    insert_body_ =
        prepare_lazily(db, returning_id(lite, "INSERT INTO text (digest, body) VALUES (?, ?)"));
    find_body_ = prepare_lazily(db, "SELECT id, body FROM text WHERE digest = ?");
    good_copies_ = prepare_lazily(
        db,
        "SELECT count(*) FROM block WHERE time_ms BETWEEN ? AND ? AND digest = ? AND "
        "station <> ? AND best = 1");
    failed_best_ = prepare_lazily(
        db,
        "SELECT id, bytes FROM block WHERE time_ms BETWEEN ? AND ? AND crc_ok = 0 AND "
        "best = 1 AND station <> ? AND type = ?");
    best_near_ =
        prepare_lazily(db,
                       "SELECT id, bytes FROM block WHERE time_ms BETWEEN ? AND ? AND best = 1 AND "
                       "station <> ? AND type = ?");
    copies_near_ = prepare_lazily(
        db,
        "SELECT id, bytes FROM block WHERE time_ms BETWEEN ? AND ? AND station <> ? AND "
        "type = ?");
    set_best_ = prepare_lazily(db, "UPDATE block SET best = ? WHERE id = ?");
    insert_station_ =
        prepare_lazily(db, "INSERT INTO station (name) VALUES (?) ON CONFLICT DO NOTHING");
    find_station_ = prepare_lazily(db, "SELECT id FROM station WHERE name = ?");
    insert_source_ =
        prepare_lazily(db, "INSERT INTO source (kind, name) VALUES (?, ?) ON CONFLICT DO NOTHING");
    find_source_ = prepare_lazily(db, "SELECT id FROM source WHERE kind = ? AND name = ?");
    block_of_ = prepare_lazily(db, "SELECT time_ms, station, bytes FROM block WHERE id = ?");
}

std::int64_t archive_store::station_id(const std::string& name) {
    const auto known = stations_.find(name);
    if (known != stations_.end()) {
        return known->second;
    }
    insert_station_->reset();
    insert_station_->bind_text(1, name);
    insert_station_->step();
    find_station_->reset();
    find_station_->bind_text(1, name);
    if (!find_station_->step()) {
        throw sql_error(sql_trouble::other, "the station " + name + " was not stored");
    }
    const std::int64_t id = find_station_->column_int(0);
    find_station_->reset();
    return stations_[name] = id;
}

std::int64_t archive_store::source_id(source_kind kind, const std::string& name) {
    const std::pair<int, std::string> key{static_cast<int>(kind), name};
    const auto known = sources_.find(key);
    if (known != sources_.end()) {
        return known->second;
    }
    for (sql_statement* statement : {insert_source_.get(), find_source_.get()}) {
        statement->reset();
        statement->bind_text(1, source_kind_name(kind));
        statement->bind_text(2, name);
    }
    insert_source_->step();
    if (!find_source_->step()) {
        throw sql_error(sql_trouble::other, "the source " + name + " was not stored");
    }
    const std::int64_t id = find_source_->column_int(0);
    find_source_->reset();
    return sources_[key] = id;
}

// The archive's own choice, when the caller has not made one. A good copy
// is the best unless another station's good copy of the same bytes around
// its time already is, and then takes the mark from the failed copies of
// it; a failed copy is the best only when no copy of it is.
bool archive_store::decide_best(const archived_block& block, std::int64_t station,
                                std::uint64_t digest) {
    if (block.crc_ok()) {
        good_copies_->reset();
        good_copies_->bind_int(1, block.time_ms - COPY_WINDOW_MS);
        good_copies_->bind_int(2, block.time_ms + COPY_WINDOW_MS);
        good_copies_->bind_int(3, static_cast<std::int64_t>(digest));
        good_copies_->bind_int(4, station);
        const bool known = good_copies_->step() && good_copies_->column_int(0) > 0;
        good_copies_->reset();
        if (known) {
            return false;
        }
        for (const std::int64_t id : copies_around(failed_best_, block, station)) {
            set_best_->reset();
            set_best_->bind_int(1, 0);
            set_best_->bind_int(2, id);
            set_best_->step();
        }
        return true;
    }
    return copies_around(best_near_, block, station).empty();
}

// The rows `query` finds around the block's time at other stations whose
// bytes are those of the block, but for a few damaged ones.
std::vector<std::int64_t> archive_store::copies_around(const std::unique_ptr<sql_statement>& query,
                                                       const archived_block& block,
                                                       std::int64_t station) {
    const char type[2] = {block.type(), 0};
    query->reset();
    query->bind_int(1, block.time_ms - COPY_WINDOW_MS);
    query->bind_int(2, block.time_ms + COPY_WINDOW_MS);
    query->bind_int(3, station);
    query->bind_text(4, type);
    std::vector<std::int64_t> found;
    while (query->step()) {
        if (same_block(query->column_blob(1), block.bytes.data())) {
            found.push_back(query->column_int(0));
        }
    }
    query->reset();
    return found;
}

std::int64_t archive_store::text_id(const std::string& body, std::int64_t digest) {
    const auto known = texts_.find(digest);
    if (known != texts_.end() && known->second.second == body) {
        return known->second.first;
    }
    find_body_->reset();
    find_body_->bind_int(1, digest);
    std::int64_t id = 0;
    while (id == 0 && find_body_->step()) {
        if (find_body_->column_text(1) == body) {
            id = find_body_->column_int(0);
        }
    }
    find_body_->reset();
    if (id == 0) {
        insert_body_->reset();
        insert_body_->bind_int(1, digest);
        insert_body_->bind_text_kept(2, body);
        id = inserted_id(*insert_body_);
        if (id == 0) {
            throw sql_error(sql_trouble::other, "a text was not stored");
        }
    }
    if (texts_.size() > MAX_KNOWN_TEXTS) {
        texts_.clear();
    }
    texts_[digest] = {id, body};
    return id;
}

// The layout of the block's raw bytes (its fields gathered by slot in
// layout_work_, its literal bytes then there too): one of the last few
// used when it fits, else a new one made from the last, stored once.
std::int64_t archive_store::raw_layout_id(const archived_block& block) {
    for (std::size_t i = 0; i < recent_layouts_.size(); ++i) {
        if (layout_fits_gathered(recent_layouts_[i].second, block.bytes.data(), layout_work_)) {
            std::rotate(recent_layouts_.begin(), recent_layouts_.begin() + static_cast<long>(i),
                        recent_layouts_.begin() + static_cast<long>(i) + 1);
            return recent_layouts_.front().first;
        }
    }
    // The new layout keeps the places of the one that misses least.
    const std::vector<std::uint8_t>* hint = nullptr;
    std::size_t fewest = SIZE_MAX;
    for (const auto& [id, layout] : recent_layouts_) {
        const std::size_t misses =
            layout_misses(layout, block.fields, slots_, block.bytes.data(), layout_work_);
        if (misses < fewest) {
            fewest = misses;
            hint = &layout;
        }
    }
    make_raw_layout(hint, block.fields, slots_, block.bytes.data(), layout_work_);
    const std::int64_t id = stored_layout(layout_work_.layout);
    if (recent_layouts_.size() == MAX_RECENT_LAYOUTS) {
        recent_layouts_.pop_back();
    }
    recent_layouts_.insert(recent_layouts_.begin(), {id, layout_work_.layout});
    return id;
}

std::int64_t archive_store::stored_layout(const std::vector<std::uint8_t>& layout) {
    const std::int64_t digest = fnv_digest(layout.data(), layout.size());
    find_layout_->reset();
    find_layout_->bind_int(1, digest);
    std::int64_t id = 0;
    while (id == 0 && find_layout_->step()) {
        if (find_layout_->column_blob(1) == layout) {
            id = find_layout_->column_int(0);
        }
    }
    find_layout_->reset();
    if (id != 0) {
        return id;
    }
    insert_layout_->reset();
    insert_layout_->bind_int(1, digest);
    insert_layout_->bind_blob(2, layout.data(), layout.size());
    id = inserted_id(*insert_layout_);
    if (id == 0) {
        throw sql_error(sql_trouble::other, "a raw layout was not stored");
    }
    return id;
}

std::vector<std::vector<std::uint8_t>> archive_store::field_raw(std::int64_t block_id) {
    const std::unique_ptr<sql_statement> query = db_->prepare(
        "SELECT block.bytes, housekeeping.raw, raw_layout.offsets FROM block JOIN housekeeping "
        "ON housekeeping.block = block.id LEFT JOIN raw_layout ON raw_layout.id = "
        "housekeeping.raw_layout WHERE block.id = ?");
    query->bind_int(1, block_id);
    std::vector<std::vector<std::uint8_t>> fields(slots_.size());
    if (!query->step()) {
        return fields;
    }
    const std::vector<std::uint8_t> bytes = query->column_blob(0);
    const std::vector<std::uint8_t> layout = query->column_blob(2);
    if (bytes.size() != DATA_BLOCK_SIZE) {
        return fields;
    }
    const std::size_t slot_count =
        slots_.empty()
            ? 0
            : static_cast<std::size_t>(*std::max_element(slots_.begin(), slots_.end())) + 1;
    const std::vector<std::vector<std::uint8_t>> by_slot = decode_field_raw(
        query->column_blob(1), query->is_null(2) ? nullptr : &layout, bytes.data(), slot_count);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i] >= 0) {
            fields[i] = by_slot[static_cast<std::size_t>(slots_[i])];
        }
    }
    return fields;
}

// The summary's series: the graph's channels, then each field by its slot
// (summary_fields_ naming its place in the field table).
void archive_store::make_summary_series() {
    for (const archive_series& s : all_series()) {
        std::size_t index = SIZE_MAX;
        int number = s.number;
        if (s.number >= FIELD_SERIES_BASE) {
            index = static_cast<std::size_t>(s.number - FIELD_SERIES_BASE);
            number = FIELD_SERIES_BASE + slots_[index];
        }
        summary_series_.push_back(number);
        summary_fields_.push_back(index);
    }
}

void archive_store::prepare(archived_block& block) const {
    work_out(block, block.work);
}

void archive_store::work_out(const archived_block& block, archived_work& work) const {
    work.ready = true;
    work.digest = block_digest(block.bytes.data());
    work.values.clear();
    work.series_values.clear();
    work.text.clear();
    if (block.type() == 'Q') {
        thread_local raw_layout_work slots;
        encode_field_values(block.fields, slots_, slots, work.values);
        if (!block.crc_ok()) {
            return;
        }
        work.series_values.resize(summary_series_.size());
        for (std::size_t i = 0; i < summary_series_.size(); ++i) {
            const std::size_t index = summary_fields_[i];
            if (index == SIZE_MAX) {
                work.series_values[i] =
                    series_value(summary_series_[i], block.bytes.data(), nullptr, 0);
                continue;
            }
            // Kept at single precision, as stored.
            work.series_values[i] =
                index < block.fields.size() ? static_cast<float>(block.fields[index].value) : NAN;
        }
        return;
    }
    join_lines(block.lines, work.text);
    work.text_digest = text_digest(work.text);
}

void archive_store::store_decoded(const archived_block& block, const archived_work& work,
                                  std::int64_t id, std::int64_t station) {
    if (block.type() == 'Q') {
        gather_field_slots(block.fields, slots_, layout_work_);
        const std::int64_t layout = raw_layout_id(block);
        insert_housekeeping_->reset();
        insert_housekeeping_->bind_int(1, id);
        insert_housekeeping_->bind_blob_kept(2, work.values.data(), work.values.size());
        insert_housekeeping_->bind_blob_kept(3, layout_work_.literal.data(),
                                             layout_work_.literal.size());
        insert_housekeeping_->bind_int(4, layout);
        insert_housekeeping_->step();
        insert_housekeeping_->reset();  // its bytes are bound where they lie
        if (!work.series_values.empty()) {
            summary_->add(station, block.time_ms, summary_series_, work.series_values);
        }
        return;
    }
    if (const std::optional<wod_set> set = read_wod_set(block.bytes.data())) {
        insert_wod_->reset();
        insert_wod_->bind_int(1, id);
        insert_wod_->bind_int(2, set->channel);
        insert_wod_->bind_text(3, set->label);
        insert_wod_->bind_blob(4, set->samples.data(), set->samples.size());
        insert_wod_->step();
        return;
    }
    if (!block.lines.empty()) {
        insert_text_->reset();
        insert_text_->bind_int(1, id);
        insert_text_->bind_int(2, text_id(work.text, work.text_digest));
        insert_text_->step();
    }
}

void archive_store::add_one(const archived_block& block, add_outcome& outcome) {
    const std::int64_t station = station_id(block.station);
    const std::int64_t source = source_id(block.source, block.source_name);
    if (!block.work.ready) {
        work_out(block, work_);
    }
    const archived_work& work = block.work.ready ? block.work : work_;
    const std::int64_t digest = work.digest;
    const bool best =
        block.best
            ? *block.best
            : (!other_stations_ || decide_best(block, station, static_cast<std::uint64_t>(digest)));
    const char type[2] = {block.type(), 0};
    sql_statement& insert = *insert_block_;
    insert.reset();
    insert.bind_int(1, block.time_ms);
    insert.bind_int(2, station);
    insert.bind_int(3, digest);
    insert.bind_int(4, block.time_derived ? 1 : 0);
    insert.bind_text_kept(5, type);
    insert.bind_int(6, block.crc_ok() ? 1 : 0);
    insert.bind_int(7, best ? 1 : 0);
    insert.bind_int(8, source);
    insert.bind_int(9, static_cast<std::int64_t>(block.source_block));
    insert.bind_blob_kept(10, block.bytes.data(), block.bytes.size());
    const std::int64_t id = inserted_id(insert);
    if (id == 0) {
        ++outcome.duplicates;
        find_block_->reset();
        find_block_->bind_int(1, block.time_ms);
        find_block_->bind_int(2, station);
        find_block_->bind_int(3, digest);
        outcome.ids.push_back(find_block_->step() ? find_block_->column_int(0) : 0);
        find_block_->reset();
        return;
    }
    ++outcome.added;
    outcome.ids.push_back(id);
    store_decoded(block, work, id, station);
}

add_outcome archive_store::add_blocks(const std::vector<archived_block>& blocks) {
    add_outcome outcome = add_uncommitted(blocks);
    commit();
    return outcome;
}

add_outcome archive_store::add_uncommitted(const std::vector<archived_block>& blocks) {
    add_outcome outcome;
    if (!in_transaction_) {
        begin_writing(*db_);
        in_transaction_ = true;
    }
    try {
        // With one station's blocks alone in the archive there are no other
        // copies to weigh; asked again each time, as another station may
        // have written since.
        other_stations_ = true;
        if (!blocks.empty()) {
            station_id(blocks.front().station);
            other_stations_ =
                query_int(*db_, "SELECT count(*) FROM station", 2) > 1 ||
                std::any_of(blocks.begin(), blocks.end(), [&](const archived_block& b) {
                    return b.station != blocks.front().station;
                });
        }
        for (const archived_block& block : blocks) {
            add_one(block, outcome);
        }
    } catch (...) {
        abandon();
        throw;
    }
    return outcome;
}

void archive_store::commit() {
    if (!in_transaction_) {
        return;
    }
    try {
        summary_->flush();
        db_->execute("COMMIT");
        in_transaction_ = false;
    } catch (...) {
        abandon();
        throw;
    }
}

void archive_store::abandon() {
    in_transaction_ = false;
    summary_ = std::make_unique<summary_accumulator>(*db_);
    // The caches may name rows the rollback removed.
    stations_.clear();
    sources_.clear();
    texts_.clear();
    recent_layouts_.clear();
    try {
        db_->execute("ROLLBACK");
    } catch (const sql_error&) {
    }
}

void archive_store::set_durable_commits(bool durable) {
    if (db_->dialect() == sql_dialect::sqlite) {
        // A back-fill checkpoints less often, so that a page its batches
        // touch again and again (the indexes', the summary's) is copied
        // into the database once per checkpoint, not once per batch.
        // Its page cache holds a batch (64 MiB; the default 2 MiB holds
        // 125 of these pages), so that a batch's pages reach the WAL once.
        db_->execute(durable ? "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=1000; "
                               "PRAGMA cache_size=-2000"
                             : "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=8000; "
                               "PRAGMA cache_size=-65536");
    }
}

void archive_store::mark_best(std::int64_t id) {
    block_of_->reset();
    block_of_->bind_int(1, id);
    if (!block_of_->step()) {
        block_of_->reset();
        return;
    }
    archived_block block;
    block.time_ms = block_of_->column_int(0);
    const std::int64_t station = block_of_->column_int(1);
    const std::vector<std::uint8_t> bytes = block_of_->column_blob(2);
    block_of_->reset();
    if (bytes.size() != DATA_BLOCK_SIZE) {
        return;
    }
    std::copy(bytes.begin(), bytes.end(), block.bytes.begin());
    begin_writing(*db_);
    try {
        for (const std::int64_t other : copies_around(copies_near_, block, station)) {
            set_best_->reset();
            set_best_->bind_int(1, 0);
            set_best_->bind_int(2, other);
            set_best_->step();
        }
        set_best_->reset();
        set_best_->bind_int(1, 1);
        set_best_->bind_int(2, id);
        set_best_->step();
        db_->execute("COMMIT");
    } catch (...) {
        try {
            db_->execute("ROLLBACK");
        } catch (const sql_error&) {
        }
        throw;
    }
}
