// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the archive tests: the two databases the archive runs on,
// each made fresh for a test (an SQLite file in a temporary directory, or a
// PostgreSQL server of the test's own, started with initdb and pg_ctl on a
// Unix socket in a temporary directory), and reading the archive back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "archive/sql_connection.h"

namespace archive_test {

enum class backend { sqlite, postgres };
std::string backend_name(backend kind);

// A PostgreSQL server in a temporary directory, on a socket there only.
// As root it runs as the user "nobody" (the server refuses root), so its
// directory is made where that user may enter, outside the checkout.
class postgres_server {
public:
    postgres_server() = default;
    ~postgres_server() { stop(); }
    postgres_server(const postgres_server&) = delete;
    postgres_server& operator=(const postgres_server&) = delete;

    // False with the reason in `error` when the server cannot start.
    bool start(std::string& error);
    void stop();
    std::string url() const;

private:
    std::string directory_;
    std::string bin_;
    bool running_ = false;
};

// The archive a test writes: its location for --archive, and a connection
// to read it back.
class archive_target {
public:
    explicit archive_target(backend kind) : kind_(kind) {}
    ~archive_target();
    archive_target(const archive_target&) = delete;
    archive_target& operator=(const archive_target&) = delete;

    bool start(std::string& error);
    const std::string& location() const { return location_; }
    backend kind() const { return kind_; }
    // A new connection each call (the program may have changed it meanwhile).
    std::unique_ptr<sql_connection> connect() const;
    std::int64_t count(const std::string& sql) const;
    const std::string& directory() const { return directory_; }

private:
    backend kind_;
    std::string directory_;
    std::string location_;
    std::unique_ptr<postgres_server> server_;
};

}  // namespace archive_test
