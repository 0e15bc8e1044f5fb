// SPDX-License-Identifier: GPL-3.0-or-later
// Text for standard output that must arrive whole: --help, --version and
// listings. A full disk or a closed device is an error the user is told of.
#pragma once

#include <cstdio>
#include <string>

// Writes and flushes `text`; false (errno set) when any of it did not go.
bool put_text(std::FILE* out, const std::string& text);

// Flushes `out` and checks it for an earlier failed write; 0 when all went,
// otherwise "PROGRAM: cannot write the output: REASON" on standard error and 1.
int output_status(const char* program, std::FILE* out);

// put_text to standard output, then output_status.
int print_text(const char* program, const std::string& text);
