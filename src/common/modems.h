// SPDX-License-Identifier: GPL-3.0-or-later
// The modem types, one row each: the name the Options window gives it, the
// length of its block on the wire (which intake.block_length holds while it
// is chosen), whether the wire block ends in a CRC-16 (high byte first) that
// reception checks, and its radio button in the Options window. Everything
// that tells the modems apart asks this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/block.h"
#include "resources/options_ids.h"

struct modem_kind {
    const char* name;
    std::uint16_t wire_length;
    bool carries_crc;
    int options_radio;
};

// The first row is the default, and what any other length in the settings means.
inline constexpr std::array<modem_kind, 2> modem_kinds = {{
    {"Mk I", DATA_BLOCK_SIZE, false, OPTIONS_MK_I_RADIO},
    {"Mk II", WIRE_BLOCK_SIZE, true, OPTIONS_MK_II_RADIO},
}};

// Reception reads a wire block into intake.rx_block, and a CRC follows the
// stored block: every row must fit, with its CRC where it has one.
static_assert(
    [] {
        for (const modem_kind& modem : modem_kinds) {
            if (modem.wire_length > WIRE_BLOCK_SIZE ||
                modem.wire_length != DATA_BLOCK_SIZE + (modem.carries_crc ? 2 : 0)) {
                return false;
            }
        }
        return true;
    }(),
    "a modem's wire block is the stored block, plus two CRC bytes where it has them");

// The row whose wire length is `length`; the first row for any other.
constexpr const modem_kind& modem_of_length(unsigned length) {
    for (const modem_kind& modem : modem_kinds) {
        if (modem.wire_length == length) {
            return modem;
        }
    }
    return modem_kinds[0];
}
