// SPDX-License-Identifier: GPL-3.0-or-later
// File mode: a log file played from its first block to its last through the
// playback path, with the block filters of the options, one record per block shown.
#pragma once

#include <cstdio>

#include "decode_options.h"

// Writes the records to `out` and any problem as one line to `err`; returns
// the exit status (0, or 1 when the file or the output cannot be used).
int decode_file(const decode_options& options, std::FILE* out, std::FILE* err);
