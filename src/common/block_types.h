// SPDX-License-Identifier: GPL-3.0-or-later
// The block types, one row each: the type letter in byte 0, the bit of the
// playback filter word that admits it, its box in the Filters dialog, and,
// for a text type, the control panel's radio button that shows it in the
// message window, the value of displays.message_type for it and the
// window's caption. Every list of block types derives from this table.
#pragma once

#include <array>
#include <cstdint>

#include "resources/filters_ids.h"
#include "resources/panel_ids.h"

struct block_type {
    char letter;
    std::uint16_t filter_bit;
    int filter_box;
    int panel_radio;             // 0: not shown in the message window by type
    std::uint16_t message_type;  // 0: none
    const char* caption;         // the message window's caption; null for none
};

inline constexpr char HOUSEKEEPING_TYPE = 'Q';

inline constexpr std::array<block_type, 6> block_types = {{
    {HOUSEKEEPING_TYPE, 0x02, FILTERS_Q_BOX, 0, 0, nullptr},
    {'L', 0x04, FILTERS_L_BOX, PANEL_L_RADIO, 4, "L Frames"},
    {'M', 0x08, FILTERS_M_BOX, PANEL_M_RADIO, 2, "M Frames"},
    {'N', 0x10, FILTERS_N_BOX, PANEL_N_RADIO, 3, "N Frames"},
    {'Y', 0x20, FILTERS_Y_BOX, PANEL_Y_RADIO, 6, "Y Frames"},
    {'K', 0x40, FILTERS_K_BOX, PANEL_K_RADIO, 5, "K Frames"},  // after Y, not next to the others
}};

// The row of a type letter; null for a byte that is no known type.
constexpr const block_type* find_block_type(std::uint8_t letter) {
    for (const block_type& type : block_types) {
        if (static_cast<std::uint8_t>(type.letter) == letter) {
            return &type;
        }
    }
    return nullptr;
}

// The filter bit that admits `letter`, when compiling.
consteval std::uint16_t filter_bit_of(char letter) {
    for (const block_type& type : block_types) {
        if (type.letter == letter) {
            return type.filter_bit;
        }
    }
    throw "no such block type";
}

// The number of types the message window can be set to show by type.
inline constexpr std::size_t TEXT_BLOCK_TYPE_COUNT = [] {
    std::size_t count = 0;
    for (const block_type& type : block_types) {
        count += type.message_type != 0 ? 1 : 0;
    }
    return count;
}();
