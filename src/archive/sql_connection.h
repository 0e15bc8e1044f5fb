// SPDX-License-Identifier: GPL-3.0-or-later
// The two databases the archive runs on (SQLite and PostgreSQL) behind one
// small interface: prepared statements with numbered parameters, rows read
// column by column, and transactions. Statements are written once with `?`
// for each parameter; the PostgreSQL side numbers them ($1, $2, ...).
//
// Every failure is an sql_error that says what kind of trouble it is, so
// that the archive can tell a full disk or a locked file (wait and try
// again) from a database it must not touch (corrupt, from a newer program).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class sql_trouble {
    other,
    busy,       // locked by another writer; try again later
    full,       // no space left on the device
    read_only,  // the file or the database may not be written
    corrupt,    // not a database, or a damaged one
    lost,       // the server went away
};

class sql_error : public std::runtime_error {
public:
    sql_error(sql_trouble kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    sql_trouble kind() const { return kind_; }

private:
    sql_trouble kind_;
};

// One prepared statement. Parameters count from 1, columns from 0. step()
// runs it (the first call after binding) and moves to the next row; false
// when there are no more. reset() readies it for new parameters.
class sql_statement {
public:
    virtual ~sql_statement() = default;
    virtual void bind_int(int index, std::int64_t value) = 0;
    virtual void bind_double(int index, double value) = 0;
    virtual void bind_text(int index, std::string_view value) = 0;
    virtual void bind_blob(int index, const void* data, std::size_t size) = 0;
    virtual void bind_null(int index) = 0;
    // As bind_blob and bind_text, where the database may read the bytes
    // where they lie: they must stay as they are until the next reset().
    virtual void bind_blob_kept(int index, const void* data, std::size_t size) {
        bind_blob(index, data, size);
    }
    virtual void bind_text_kept(int index, std::string_view value) { bind_text(index, value); }
    virtual bool step() = 0;
    virtual void reset() = 0;
    virtual bool is_null(int column) = 0;
    virtual std::int64_t column_int(int column) = 0;
    virtual double column_double(int column) = 0;
    virtual std::string column_text(int column) = 0;
    virtual std::vector<std::uint8_t> column_blob(int column) = 0;
};

enum class sql_dialect { sqlite, postgres };

class sql_connection {
public:
    virtual ~sql_connection() = default;
    virtual sql_dialect dialect() const = 0;
    // Runs one or more statements without parameters or results.
    virtual void execute(const std::string& sql) = 0;
    virtual std::unique_ptr<sql_statement> prepare(const std::string& sql) = 0;
    // Where the data lives, for messages: the file name or the server.
    virtual std::string where() const = 0;
    // SQLite: the rows the last statement changed and the row id it
    // inserted last, so that an insert need not return its id (RETURNING
    // gathers its rows in a temporary table per statement). 0 where the
    // database does not tell (PostgreSQL: use RETURNING).
    virtual std::int64_t changed_rows() { return 0; }
    virtual std::int64_t last_row_id() { return 0; }
};

// Starts a transaction that writes. SQLite takes its write lock here, waiting
// under the busy timeout: a deferred transaction that reads and then writes
// fails at once, without waiting, when another writer came between.
inline void begin_writing(sql_connection& db) {
    db.execute(db.dialect() == sql_dialect::sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
}

// Runs a statement that yields one integer (or `fallback` for no row).
std::int64_t query_int(sql_connection& db, const std::string& sql, std::int64_t fallback);
