// SPDX-License-Identifier: GPL-3.0-or-later
// The block buffers and the CRC-16/CCITT-FALSE that guards a Mk II block.
#include "common/block.h"

#include "common/block_types.h"

// Written by reception, playback and the router; see block.h.
intake_state intake;

std::uint16_t crc_step(unsigned byte, std::uint16_t crc) {
    // Most significant bit first, polynomial 0x1021, no reflection.
    for (int bit = 7; bit >= 0; --bit) {
        const unsigned data_bit = (byte >> bit) & 1u;
        const unsigned feedback = ((crc >> 15) & 1u) ^ data_bit;
        crc = static_cast<std::uint16_t>(crc << 1);
        if (feedback != 0) {
            crc ^= 0x1021;
        }
    }
    return crc;
}

bool crc_block_ok(const std::uint8_t* wire_block) {
    // Running the register over the data and its CRC (high byte first) leaves
    // 0 exactly when the CRC matches, so no separate comparison is needed.
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < WIRE_BLOCK_SIZE; ++i) {
        crc = crc_step(wire_block[i], crc);
    }
    return crc == 0;
}

bool is_type_letter(std::uint8_t type) {
    return find_block_type(type) != nullptr;
}
