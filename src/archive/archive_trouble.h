// SPDX-License-Identifier: GPL-3.0-or-later
// One clear line for each way the archive can fail, naming the database.
#pragma once

#include <string>

#include "archive/sql_connection.h"

// "the archive /x/archive.sqlite cannot be written: the disk is full (...)".
std::string archive_trouble_message(const std::string& location, const sql_error& error);
// Whether waiting can mend it (a full disk, a lock, a lost server, a file
// that may not be written yet) rather than only the user (a damaged file,
// a newer schema).
bool archive_trouble_passes(const sql_error& error);
