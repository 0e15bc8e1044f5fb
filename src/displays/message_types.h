// The message window's types: the value of displays.message_type, the block
// letter each type shows and the window's caption while it is chosen. The
// control panel's radio buttons choose among them.
#pragma once

#include <cstdint>

constexpr std::uint16_t MESSAGE_OFF = 0;
constexpr std::uint16_t MESSAGE_RAW = 1;  // every block, whatever its letter

struct message_kind {
    std::uint16_t type;
    char letter;  // the block type letter shown; 0 for any (Raw)
    const char* caption;
};

inline constexpr message_kind message_kinds[] = {
    {MESSAGE_RAW, 0, "Raw Data"}, {2, 'M', "M Frames"}, {3, 'N', "N Frames"},
    {4, 'L', "L Frames"},         {5, 'K', "K Frames"}, {6, 'Y', "Y Frames"},
};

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
