// SPDX-License-Identifier: GPL-3.0-or-later
// Wire forms and the CRC that guards a Mk II block.
#include "sim/sim_block.h"

#include <algorithm>

#include "common/block.h"
#include "common/modems.h"

const modem_kind& kind_of(modem_type modem) {
    return modem_kinds[modem == modem_type::mk2 ? 1 : 0];
}

std::size_t wire_length(modem_type modem) {
    return kind_of(modem).wire_length;
}

std::uint16_t block_crc(const std::uint8_t* data, std::size_t size) {
    // The viewer's own CRC step, so that the simulator and the receiver can
    // never disagree about the polynomial or the bit order.
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc = crc_step(data[i], crc);
    }
    return crc;
}

std::vector<std::uint8_t> wire_form(const sim_block& block, modem_type modem) {
    std::vector<std::uint8_t> wire(block.begin(), block.end());
    if (kind_of(modem).carries_crc) {
        const std::uint16_t crc = block_crc(block.data(), block.size());
        wire.push_back(static_cast<std::uint8_t>(crc >> 8));
        wire.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    }
    return wire;
}

void put_text(sim_block& block, std::size_t offset, std::string_view text) {
    if (offset >= block.size()) {
        return;
    }
    const std::size_t n = std::min(text.size(), block.size() - offset);
    std::copy_n(text.begin(), n, block.begin() + static_cast<std::ptrdiff_t>(offset));
}

void mark_failed(sim_block& block) {
    block[0] |= BAD_CRC_FLAG;
}
