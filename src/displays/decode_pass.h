// SPDX-License-Identifier: GPL-3.0-or-later
// The housekeeping frame map and the decode pass.
//
// A housekeeping block holds two 128-byte frames: the main frame (bytes 384 to
// 511) and the events frame (bytes 256 to 383). Frame byte n is the byte at
// frame_base + n of the housekeeping block.
//
// The decode pass fills the application's decoded record (records/
// decoded_record.h) from the stored housekeeping block, then the open
// housekeeping windows render it (displays/record_views.h).
#pragma once

#include <array>
#include <cstdint>

#include "displays/record_views.h"
#include "records/decoded_record.h"

constexpr std::uint16_t MAIN_FRAME_BASE = 384;
constexpr std::uint16_t EVENTS_FRAME_BASE = 256;

// Display state. frame_base and message_type are written by the control
// panel; the record by the decode pass, the message window and the router;
// the views by the housekeeping windows' rendering.
struct displays_state {
    std::uint16_t frame_base = MAIN_FRAME_BASE;  // 256 while "Events" is ticked
    std::uint16_t message_type = 0;              // MESSAGE_OFF or a row of message_kinds
    decoded_record record;
    std::array<record_view, RECORD_SECTION_COUNT> views{};
};
extern displays_state displays;

// The application's record: what the routed blocks decoded to so far.
inline const decoded_record& current_record() {
    return displays.record;
}

// Decodes the housekeeping block (512 bytes, flag cleared) from the frame at
// frame_base into the record, windows or none: every field, each marked
// written and, if its text changed, changed. A record not yet primed first
// takes its start-up texts (see decoded_record.h).
void decode_housekeeping_block(decoded_record& record, const std::uint8_t* block,
                               std::uint16_t frame_base);

// Gives a record not yet primed its start-up texts; nothing otherwise. The
// decode pass and the message window (for every routed block) call it, so
// the record is complete from the first block on, whatever its type.
void prime_record(decoded_record& record);

// The decode pass: intake.housekeeping_block into the application's record
// from the chosen frame, then rendered into the housekeeping windows that
// are open.
void decode_housekeeping();
