// SPDX-License-Identifier: GPL-3.0-or-later
// The archive in one SQLite file: write-ahead logging, so that a reader
// never waits for the writer and a killed writer leaves every committed
// transaction in place, and a full sync at each commit, so that even a
// power loss keeps them.
#pragma once

#include <memory>
#include <string>

#include "archive/sql_connection.h"

// Opens (or creates, with its directory) the database file. Throws
// sql_error when it cannot be opened or is not a database.
std::unique_ptr<sql_connection> open_sqlite(const std::string& path, bool read_only = false);
