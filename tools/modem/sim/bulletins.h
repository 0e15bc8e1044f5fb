// SPDX-License-Identifier: GPL-3.0-or-later
// Readable bulletins for the text blocks, one kind per type letter:
// K news from the command team, L the transponder schedule, M the
// spacecraft's own status message, N orbital elements, Y station notes.
#pragma once

#include <cstdint>

#include "sim/housekeeping.h"
#include "sim/text_block.h"

// True for K, L, M, N and Y.
bool is_text_type(char type);

// The eight lines of bulletin number `serial` of a type, filled in with the
// spacecraft's current orbit, mean anomaly and date.
text_lines make_bulletin(char type, std::uint32_t serial, const hk_moment& now);
