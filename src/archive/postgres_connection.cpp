// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/postgres_connection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Runs the archive's SQL on a PostgreSQL server through libpq. A connection hands out statements
// prepared on the server; each is bound, stepped and read, and must be reset before it can run
// with new values, since the first step executes it and later ones only move along the rows
// already fetched. Statements borrow the connection's handle, so they have to be destroyed before
// it. Failures are thrown as sql_error, their kind taken from the connection's state first and the
// SQLSTATE code second.
sql_trouble trouble_of(PGconn* conn, const PGresult* result) {
    if (PQstatus(conn) == CONNECTION_BAD) {
        return sql_trouble::lost;
    }
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (state == nullptr) {
        return sql_trouble::other;
    }
    const std::string code = state;
    if (code == "53100") {
        return sql_trouble::full;
    }
    if (code == "25006" || code == "42501") {
        return sql_trouble::read_only;
    }
    // 57P03 has to be tested before the 57P prefix below, which would report it as lost instead of
    // busy.
    if (code == "40001" || code == "40P01" || code == "55P03" || code == "57P03") {
        return sql_trouble::busy;
    }
    if (code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0) {
        return sql_trouble::lost;
    }
    if (code == "XX001" || code == "XX002") {
        return sql_trouble::corrupt;
    }
    return sql_trouble::other;
}

std::string first_line(const char* message) {
    std::string text = message != nullptr ? message : "";
    // libpq messages end in a newline and may carry further detail lines; only the first goes into
    // the error.
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

// `?` placeholders become $1, $2, ... (the statements hold no `?` else).
std::string numbered(const std::string& sql, int& count) {
    std::string out;
    count = 0;
    for (const char c : sql) {
        if (c == '?') {
            // "a = ? AND b = ?" becomes "a = $1 AND b = $2" and leaves count at 2.
            out += '$' + std::to_string(++count);
        } else {
            out += c;
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // Setting bit 0x20 turns upper case into lower: 'F' becomes 'f', and 'f' - 'a' + 10 is 15. The
    // caller must pass a hexadecimal digit.
    return (c | 0x20) - 'a' + 10;
}

class postgres_statement : public sql_statement {
public:
    postgres_statement(PGconn* conn, const std::string& name, const std::string& sql)
        : conn_(conn), name_(name) {
        int count = 0;
        const std::string text = numbered(sql, count);
        values_.resize(static_cast<std::size_t>(count));
        // Every parameter starts as null, so one that is not bound is sent as NULL.
        nulls_.assign(static_cast<std::size_t>(count), true);
        binary_.assign(static_cast<std::size_t>(count), 0);
        // No parameter types are given, so the server infers them from the statement.
        PGresult* result = PQprepare(conn, name.c_str(), text.c_str(), count, nullptr);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok) {
            // Kind and message are taken before PQclear, which frees the memory they are read
            // from.
            const sql_trouble kind = trouble_of(conn, result);
            const std::string message = first_line(PQresultErrorMessage(result));
            PQclear(result);
            throw sql_error(kind, "cannot prepare a statement: " + message);
        }
        PQclear(result);
    }
    ~postgres_statement() override {
        PQclear(result_);
        // On a broken connection the DEALLOCATE could not be sent, and the server drops prepared
        // statements with the session anyway.
        if (PQstatus(conn_) == CONNECTION_OK) {
            PQclear(PQexec(conn_, ("DEALLOCATE " + name_).c_str()));
        }
    }
    postgres_statement(const postgres_statement&) = delete;
    postgres_statement& operator=(const postgres_statement&) = delete;

    void bind_int(int index, std::int64_t value) override { set(index, std::to_string(value), 0); }
    void bind_double(int index, double value) override {
        char text[32];
        // 17 significant digits are enough for a double to come back exactly.
        std::snprintf(text, sizeof text, "%.17g", value);
        set(index, text, 0);
    }
    void bind_text(int index, std::string_view value) override {
        set(index, std::string(value), 0);
    }
    void bind_blob(int index, const void* data, std::size_t size) override {
        set(index, std::string(static_cast<const char*>(data), size), 1);
    }
    void bind_null(int index) override { nulls_[static_cast<std::size_t>(index - 1)] = true; }
    bool step() override {
        if (result_ == nullptr) {
            run();
            row_ = -1;
        }
        // row_ starts at -1, so the first step lands on row 0; a statement that returns no rows
        // gives false at once.
        return ++row_ < PQntuples(result_);
    }
    void reset() override {
        PQclear(result_);
        result_ = nullptr;
        // Bindings do not survive a reset: each parameter is NULL again until it is bound anew.
        nulls_.assign(nulls_.size(), true);
    }
    bool is_null(int column) override { return PQgetisnull(result_, row_, column) != 0; }
    std::int64_t column_int(int column) override {
        return std::strtoll(PQgetvalue(result_, row_, column), nullptr, 10);
    }
    double column_double(int column) override {
        return std::strtod(PQgetvalue(result_, row_, column), nullptr);
    }
    std::string column_text(int column) override {
        return std::string(PQgetvalue(result_, row_, column),
                           static_cast<std::size_t>(PQgetlength(result_, row_, column)));
    }
    // bytea in text form: "\x" and two hexadecimal digits a byte.
    std::vector<std::uint8_t> column_blob(int column) override {
        const char* text = PQgetvalue(result_, row_, column);
        const std::size_t length = static_cast<std::size_t>(PQgetlength(result_, row_, column));
        std::vector<std::uint8_t> bytes;
        if (length < 2 || text[0] != '\\' || text[1] != 'x') {
            return bytes;
        }
        bytes.reserve((length - 2) / 2);
        // Reads pairs after the prefix: "\x0aff" has length 6 and gives the two bytes 0x0A and
        // 0xFF.
        for (std::size_t i = 2; i + 1 < length; i += 2) {
            bytes.push_back(
                static_cast<std::uint8_t>(hex_digit(text[i]) * 16 + hex_digit(text[i + 1])));
        }
        return bytes;
    }

private:
    void set(int index, std::string value, int binary) {
        // Parameters count from 1, the vectors from 0.
        const auto i = static_cast<std::size_t>(index - 1);
        values_[i] = std::move(value);
        nulls_[i] = false;
        binary_[i] = binary;
    }
    void run() {
        std::vector<const char*> pointers(values_.size());
        std::vector<int> lengths(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) {
            // A null pointer is how libpq is told NULL. Text values are read up to the terminator
            // std::string keeps, and the lengths matter only for binary ones.
            pointers[i] = nulls_[i] ? nullptr : values_[i].data();
            lengths[i] = static_cast<int>(values_[i].size());
        }
        // The last argument asks for results as text, which is why the column readers parse
        // numbers and hexadecimal digits.
        result_ = PQexecPrepared(conn_, name_.c_str(), static_cast<int>(values_.size()),
                                 pointers.data(), lengths.data(), binary_.data(), 0);
        const ExecStatusType status = PQresultStatus(result_);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const sql_trouble kind = trouble_of(conn_, result_);
            const std::string message = first_line(PQresultErrorMessage(result_));
            PQclear(result_);
            // Cleared before the throw, so the destructor does not free the result twice and a
            // later step executes the statement again.
            result_ = nullptr;
            throw sql_error(kind, message);
        }
    }

    PGconn* conn_;
    std::string name_;
    std::vector<std::string> values_;
    std::vector<bool> nulls_;
    std::vector<int> binary_;
    PGresult* result_ = nullptr;
    int row_ = -1;
};

class postgres_connection : public sql_connection {
public:
    explicit postgres_connection(const std::string& url) {
        conn_ = PQconnectdb(url.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::string message = first_line(PQerrorMessage(conn_));
            // The destructor does not run when the constructor throws, so the handle is released
            // here, after its message has been copied.
            PQfinish(conn_);
            throw sql_error(sql_trouble::lost,
                            "cannot connect to the archive database: " + message);
        }
        where_ = std::string("PostgreSQL database ") + PQdb(conn_);
        PQclear(PQexec(conn_, "SET client_min_messages = warning"));
    }
    ~postgres_connection() override { PQfinish(conn_); }
    postgres_connection(const postgres_connection&) = delete;
    postgres_connection& operator=(const postgres_connection&) = delete;

    sql_dialect dialect() const override { return sql_dialect::postgres; }
    void execute(const std::string& sql) override {
        PGresult* result = PQexec(conn_, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const sql_trouble kind = trouble_of(conn_, result);
            const std::string message = first_line(PQresultErrorMessage(result));
            PQclear(result);
            throw sql_error(kind, where_ + ": " + message);
        }
        PQclear(result);
    }
    std::unique_ptr<sql_statement> prepare(const std::string& sql) override {
        // The running number gives each statement a name of its own within the session, since
        // preparing a name already in use fails.
        return std::make_unique<postgres_statement>(conn_, "zanvik_" + std::to_string(++count_),
                                                    sql);
    }
    std::string where() const override { return where_; }

private:
    PGconn* conn_ = nullptr;
    std::string where_;
    int count_ = 0;
};

}  // namespace

std::unique_ptr<sql_connection> open_postgres(const std::string& url) {
    return std::make_unique<postgres_connection>(url);
}
