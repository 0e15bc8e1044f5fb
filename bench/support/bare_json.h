// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the decode tool's JSON Lines: a plain C loop that reads the
// log file with stdio, formats each housekeeping block's fields with a
// bare_housekeeping and writes the same records, escaping through a table.
#pragma once

#include <cstdio>
#include <string>

#include "bare_housekeeping.h"

// Writes the records of every block of the file at path; false when the
// file cannot be read.
bool bare_json_lines(const std::string& path, const number_formats& formats, std::FILE* out);
