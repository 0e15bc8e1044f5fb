// SPDX-License-Identifier: GPL-3.0-or-later
// Log files of a chosen size for the benchmarks that measure growth, made
// from a base log by repeating its blocks: the blocks stay as they are
// except for what would stop a file from growing in the measured sense.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "log_blocks.h"

// Repeats the base blocks until `sets` good WOD blocks are written, each
// given a label of its own so that every one is a set of its own; the other
// blocks between them come along. Returns the number of blocks written, or 0
// when the file cannot be written or the base has no good WOD block.
std::size_t write_wod_sets_log(const std::vector<log_block>& base, std::size_t sets,
                               const std::string& path);

// Repeats the base blocks until `count` blocks are written, with the
// housekeeping blocks' clock rewritten to run one second a block, so that
// every one is a sample of a housekeeping graph. Returns the housekeeping
// blocks written, or 0 when the file cannot be written.
std::size_t write_housekeeping_log(const std::vector<log_block>& base, std::size_t count,
                                   const std::string& path);
