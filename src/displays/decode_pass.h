// The housekeeping frame map and the decode pass.
//
// A housekeeping block holds two 128-byte frames: the main frame (bytes 384 to
// 511) and the events frame (bytes 256 to 383). Frame byte n is the byte at
// frame_base + n of the housekeeping block.
#pragma once

#include <cstdint>

constexpr std::uint16_t MAIN_FRAME_BASE = 384;
constexpr std::uint16_t EVENTS_FRAME_BASE = 256;

// Display state, written by the control panel.
struct displays_state {
    std::uint16_t frame_base = MAIN_FRAME_BASE;  // 256 while "Events" is ticked
    std::uint16_t message_type = 0;              // MESSAGE_OFF or a row of message_kinds
};
extern displays_state displays;

// Runs the navigation, power, status and temperature decoders, in that order.
void decode_housekeeping();
