// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks of a log file, read into memory for the benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using log_block = std::array<std::uint8_t, 512>;

// Every whole block of the file; exits with 1 and a message when it cannot be read.
std::vector<log_block> read_log_blocks(const std::string& path);
// Only the housekeeping blocks, checksum flag cleared.
std::vector<log_block> housekeeping_blocks(const std::vector<log_block>& blocks);
