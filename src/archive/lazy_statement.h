// SPDX-License-Identifier: GPL-3.0-or-later
// A statement compiled on its first use and kept for the uses after. A
// store opened for a short job (one query, a back-fill of a small file)
// compiles only the statements that job runs, not all it might.
#pragma once

#include <memory>
#include <string>

#include "archive/sql_connection.h"

// A statement of `db` (which must outlive it) that prepares `sql` when it
// is first bound, run or reset; a fault in the statement is told then.
std::unique_ptr<sql_statement> prepare_lazily(sql_connection& db, std::string sql);
