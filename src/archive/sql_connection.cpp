// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/sql_connection.h"

// Gives the fallback for a NULL in the first column as well as for no row.
std::int64_t query_int(sql_connection& db, const std::string& sql, std::int64_t fallback) {
    const std::unique_ptr<sql_statement> statement = db.prepare(sql);
    return statement->step() && !statement->is_null(0) ? statement->column_int(0) : fallback;
}
