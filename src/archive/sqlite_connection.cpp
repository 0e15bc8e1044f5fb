// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/sqlite_connection.h"

#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>

namespace {

sql_trouble trouble_of(int code) {
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return sql_trouble::busy;
        case SQLITE_FULL:
            return sql_trouble::full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return sql_trouble::read_only;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return sql_trouble::corrupt;
        default:
            return sql_trouble::other;
    }
}

// An I/O error while writing is how SQLite reports a full disk in some places
// (a failed write of the WAL); the errno it saw tells.
sql_trouble trouble_of(sqlite3* db, int code) {
    // Has to come before the plain mapping, which would turn an I/O error into `other`.
    if ((code & 0xFF) == SQLITE_IOERR && sqlite3_system_errno(db) == ENOSPC) {
        return sql_trouble::full;
    }
    return trouble_of(code);
}

// The text comes from the handle, which describes its latest failure, so call this before the
// handle is used for anything else.
[[noreturn]] void fail(sqlite3* db, int code, const std::string& what) {
    throw sql_error(trouble_of(db, code), what + ": " + sqlite3_errmsg(db));
}

// Owns statement_ but only borrows db_: the connection must outlive its statements.
class sqlite_statement : public sql_statement {
public:
    sqlite_statement(sqlite3* db, const std::string& sql) : db_(db) {
        // PERSISTENT tells SQLite that the statement will be kept and run many times. The null
        // last argument means that nobody learns of text after the first statement, so `sql`
        // should hold just one.
        const int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
        if (rc != SQLITE_OK) {
            // The destructor does not run when the constructor throws; nothing leaks, as SQLite
            // leaves statement_ null when preparing fails.
            fail(db, rc, "cannot prepare a statement");
        }
    }
    ~sqlite_statement() override { sqlite3_finalize(statement_); }
    // A copy would finalize the same statement a second time.
    sqlite_statement(const sqlite_statement&) = delete;
    sqlite_statement& operator=(const sqlite_statement&) = delete;

    void bind_int(int index, std::int64_t value) override {
        sqlite3_bind_int64(statement_, index, value);
    }
    void bind_double(int index, double value) override {
        sqlite3_bind_double(statement_, index, value);
    }
    void bind_text(int index, std::string_view value) override {
        // SQLITE_TRANSIENT makes SQLite copy the bytes before it returns, so the caller may drop
        // them at once.
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
    }
    void bind_blob(int index, const void* data, std::size_t size) override {
        // SQLite binds a null pointer as NULL, and an empty vector may well have one; an address
        // that is not null keeps an empty blob a blob of zero bytes.
        sqlite3_bind_blob(statement_, index, size == 0 ? "" : data, static_cast<int>(size),
                          SQLITE_TRANSIENT);
    }
    void bind_null(int index) override { sqlite3_bind_null(statement_, index); }
    // reset() clears the bindings, so no pointer outlives the caller's promise.
    void bind_text_kept(int index, std::string_view value) override {
        // SQLITE_STATIC stores the pointer alone and saves the copy.
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_STATIC);
    }
    void bind_blob_kept(int index, const void* data, std::size_t size) override {
        sqlite3_bind_blob(statement_, index, size == 0 ? "" : data, static_cast<int>(size),
                          SQLITE_STATIC);
    }
    // False means strictly that the statement ran to its end; every other outcome without a row
    // throws, so a loop over rows cannot take a failure for the end of the data.
    bool step() override {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        // Ends the failed run, so that the statement can be bound and run again. The reset reports
        // the run's own error once more, so the message that fail() reads still belongs to rc.
        sqlite3_reset(statement_);
        fail(db_, rc, "cannot run a statement");
    }
    void reset() override {
        // The result only repeats an error that step() has already thrown. Resetting alone would
        // leave the old parameters bound; clearing them makes one that is not bound again NULL.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    bool is_null(int column) override {
        // Ask this before reading the column: a read that converts the value leaves its type
        // undefined.
        return sqlite3_column_type(statement_, column) == SQLITE_NULL;
    }
    std::int64_t column_int(int column) override {
        return sqlite3_column_int64(statement_, column);
    }
    double column_double(int column) override { return sqlite3_column_double(statement_, column); }
    std::string column_text(int column) override {
        // The order matters: fetching the text may convert the value, and the byte count asked for
        // afterwards is that of the converted text. Using the count keeps zero bytes inside the
        // text. NULL gives an empty string.
        const auto* text = sqlite3_column_text(statement_, column);
        return text == nullptr
                   ? std::string()
                   : std::string(
                         reinterpret_cast<const char*>(text),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }
    std::vector<std::uint8_t> column_blob(int column) override {
        // SQLite returns a null pointer for a blob of no bytes as well as for NULL, so both become
        // an empty vector; is_null() tells them apart.
        const auto* data =
            static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
        const int size = sqlite3_column_bytes(statement_, column);
        return data == nullptr ? std::vector<std::uint8_t>()
                               : std::vector<std::uint8_t>(data, data + size);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Owns the handle. It is opened without SQLite's mutexes, so the connection and its statements may
// be used by one thread at a time.
class sqlite_connection : public sql_connection {
public:
    sqlite_connection(const std::string& path, bool read_only) : path_(path) {
        const int flags =
            read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        // Even a failed open usually leaves a handle, which holds the message and must be closed;
        // it is null only when memory ran out. Message and kind are taken first, because closing
        // destroys what they are read from.
        if (rc != SQLITE_OK) {
            const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            const sql_trouble kind = db_ != nullptr ? trouble_of(db_, rc) : sql_trouble::other;
            sqlite3_close(db_);
            throw sql_error(kind, "cannot open " + path + ": " + message);
        }
        sqlite3_extended_result_codes(db_, 1);
        // Another program reading or a checkpoint running holds the lock
        // briefly; waiting a little is better than failing a batch.
        sqlite3_busy_timeout(db_, 2000);
        // From here the handle is open, but a constructor that throws gets no destructor call, so
        // the handler has to close it.
        try {
            // Reading the schema finds a file that is not a database.
            execute("SELECT count(*) FROM sqlite_master");
            if (!read_only) {
                // Large pages hold the 512-byte blocks with little waste;
                // the size takes effect only in a new, empty file.
                execute("PRAGMA page_size=16384");
                // Comes after the page size, which can no longer change once the file is in WAL
                // mode. The mode stays with the file, while the synchronous setting below belongs
                // to this connection and is made at each open.
                enter_wal_mode();
                execute("PRAGMA synchronous=FULL");
                // What a statement needs apart (a sort, a temporary table)
                // stays in memory, never in files of its own.
                execute("PRAGMA temp_store=MEMORY");
            }
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }
    // SQLite refuses to close a handle with statements still open, so destroy every statement
    // first.
    ~sqlite_connection() override { sqlite3_close(db_); }

    // Entering WAL mode needs the file to itself for a moment, and SQLite
    // does not wait for that under the busy timeout: programs opening one new
    // archive together each try again for as long as that timeout.
    void enter_wal_mode() {
        // Attempts 0 to 40 with a wait after each but the last: 40 waits of 50 ms make 2 seconds,
        // the busy timeout set above. Trouble other than busy is thrown on at once.
        for (int attempt = 0;; ++attempt) {
            try {
                execute("PRAGMA journal_mode=WAL");
                return;
            } catch (const sql_error& e) {
                if (e.kind() != sql_trouble::busy || attempt >= 40) {
                    throw;
                }
                ::usleep(50000);
            }
        }
    }
    sqlite_connection(const sqlite_connection&) = delete;
    sqlite_connection& operator=(const sqlite_connection&) = delete;

    sql_dialect dialect() const override { return sql_dialect::sqlite; }
    void execute(const std::string& sql) override {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            // SQLite allocates the message, so it is copied and then freed before the throw. It
            // can be missing, and then the general text for the code stands in.
            const std::string text = message != nullptr ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            throw sql_error(trouble_of(db_, rc), path_ + ": " + text);
        }
    }
    std::unique_ptr<sql_statement> prepare(const std::string& sql) override {
        return std::make_unique<sqlite_statement>(db_, sql);
    }
    std::string where() const override { return path_; }
    // This and the row id describe the connection, not a statement: read them before its next
    // write.
    std::int64_t changed_rows() override { return sqlite3_changes64(db_); }
    std::int64_t last_row_id() override { return sqlite3_last_insert_rowid(db_); }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<sql_connection> open_sqlite(const std::string& path, bool read_only) {
    if (!read_only) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // A directory that cannot be made is not reported here: the open that follows fails and
        // throws the sql_error. A bare file name has no parent and needs none, and a read-only
        // open creates nothing.
        std::error_code ignored;
        if (!parent.empty()) {
            std::filesystem::create_directories(parent, ignored);
        }
    }
    return std::make_unique<sqlite_connection>(path, read_only);
}
