// SPDX-License-Identifier: GPL-3.0-or-later
// The archive in PostgreSQL, for a network of stations writing to one
// database: a libpq connection from a postgresql:// URL. Passwords belong
// in ~/.pgpass or PGPASSFILE, as libpq reads them, not in the URL.
#pragma once

#include <memory>
#include <string>

#include "archive/sql_connection.h"

std::unique_ptr<sql_connection> open_postgres(const std::string& url);
