// SPDX-License-Identifier: GPL-3.0-or-later
// Log files as the viewer writes and plays them: a bare sequence of 512-byte
// blocks, a block that failed its CRC stored with bit 7 of byte 0 set, no
// CRC bytes, no header.
#pragma once

#include <span>
#include <string>

#include "sim/sim_block.h"

// Writes (or with `append`, adds) the blocks. False when the file cannot be
// opened or a write or the close fails.
bool write_log_file(const std::string& path, std::span<const sim_block> blocks,
                    bool append = false);

// The log record of a received wire form: the first 512 bytes, flagged when
// a Mk II block's CRC does not check. A wire form shorter than 512 bytes has
// no record (reception would drop it): the result is false.
bool log_record(const std::vector<std::uint8_t>& wire, modem_type modem, sim_block& record);
