// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program: options, output file, and the file or live run.
#pragma once

// Returns the exit status: 0, 1 when a file or port cannot be used, 2 on a usage error.
int run_decode(int argc, const char* const* argv);
