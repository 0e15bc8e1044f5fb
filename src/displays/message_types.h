// SPDX-License-Identifier: GPL-3.0-or-later
// The message window's types: the value of displays.message_type, the block
// letter each type shows and the window's caption while it is chosen. The
// control panel's radio buttons choose among them.
#pragma once

#include <array>
#include <cstdint>

#include "common/block_types.h"

constexpr std::uint16_t MESSAGE_OFF = 0;
constexpr std::uint16_t MESSAGE_RAW = 1;  // every block, whatever its letter

struct message_kind {
    std::uint16_t type;
    char letter;  // the block type letter shown; 0 for any (Raw)
    const char* caption;
};

// "Raw", then the text types of the block type table (common/block_types.h).
inline constexpr std::array<message_kind, 1 + TEXT_BLOCK_TYPE_COUNT> message_kinds = [] {
    std::array<message_kind, 1 + TEXT_BLOCK_TYPE_COUNT> kinds{};
    kinds[0] = {MESSAGE_RAW, 0, "Raw Data"};
    std::size_t next = 1;
    for (const block_type& type : block_types) {
        if (type.message_type != 0) {
            kinds[next++] = {type.message_type, type.letter, type.caption};
        }
    }
    return kinds;
}();

// The row that shows `letter` (0: Raw); every row's letter is one of them.
inline const message_kind& message_kind_of_letter(char letter) {
    for (const message_kind& kind : message_kinds) {
        if (kind.letter == letter) {
            return kind;
        }
    }
    return message_kinds[0];
}

// The row of `type`, or null for MESSAGE_OFF and values no row has.
inline const message_kind* find_message_kind(std::uint16_t type) {
    for (const message_kind& kind : message_kinds) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}
