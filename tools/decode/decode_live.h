// SPDX-License-Identifier: GPL-3.0-or-later
// Live mode: the modem's port opened as the control panel opens it, blocks
// assembled by the application's reception on the real clock (the 500 ms
// timer included), one record per completed block, flushed at once.
#pragma once

#include <cstdio>

#include "decode_options.h"

// Runs until SIGINT or SIGTERM, --blocks records, or the port is lost;
// returns the exit status.
int decode_live(const decode_options& options, std::FILE* out, std::FILE* err);
