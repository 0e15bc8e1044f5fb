// SPDX-License-Identifier: GPL-3.0-or-later
// Text blocks (types K, L, M, N, Y): eight lines of 64 characters.
#pragma once

#include <array>
#include <string>

#include "sim/sim_block.h"

constexpr std::size_t TEXT_LINES = 8;
constexpr std::size_t TEXT_LINE_LENGTH = 64;

using text_lines = std::array<std::string, TEXT_LINES>;

// Line i is block bytes 64*i to 64*i+63. Byte 0 is the type letter, so the
// first line's text follows it and has room for 63 characters; the other
// lines have 64. Short lines are padded with spaces, long ones cut.
sim_block make_text_block(char type, const text_lines& lines);

// The text of line i as the message window shows it (up to a zero byte).
std::string text_line(const sim_block& block, std::size_t i);
