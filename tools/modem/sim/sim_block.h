// SPDX-License-Identifier: GPL-3.0-or-later
// The telemetry block as the simulator builds it, and its two wire forms.
//
// A sim_block is the 512 bytes that the viewer stores and logs. On the wire a
// Mk I modem sends exactly those bytes; a Mk II modem appends the block's
// CRC-16/CCITT-FALSE, high byte first, so that running the CRC register over
// all 514 bytes ends at 0. Everything here is plain data: no I/O, no clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// common/modems.h; not included here, so that the tests that include a
// system header defining DATA_BLOCK_SIZE can use the simulator.
struct modem_kind;

using sim_block = std::array<std::uint8_t, 512>;

enum class modem_type { mk1, mk2 };

// The viewer's row for the modem (common/modems.h).
const modem_kind& kind_of(modem_type modem);
// Bytes per block on the wire: 512 for Mk I, 514 for Mk II.
std::size_t wire_length(modem_type modem);

// CRC-16/CCITT-FALSE of `size` bytes (initial 0xFFFF, no final XOR).
std::uint16_t block_crc(const std::uint8_t* data, std::size_t size);

// The block as the modem sends it: the 512 bytes, then for Mk II the CRC,
// high byte first.
std::vector<std::uint8_t> wire_form(const sim_block& block, modem_type modem);

// Copies `text` into the block from `offset`, cut at the block's end.
void put_text(sim_block& block, std::size_t offset, std::string_view text);

// Bit 7 of byte 0: what reception sets when a block fails its CRC.
void mark_failed(sim_block& block);
