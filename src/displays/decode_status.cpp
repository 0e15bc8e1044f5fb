// SPDX-License-Identifier: GPL-3.0-or-later
// The Status window: identification texts, on-board date and time, orbit,
// transponder, relays, battery and counters, and the active transponder's
// transmit power, which the Power window shows as well.
#include <cstring>
#include <span>
#include <string>

#include "displays/decoders.h"
#include "records/field_calibrations.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"

namespace {

// Four decoders below read this byte: it picks the mode text and the active transponder, and it
// governs the squelch and antenna texts. They therefore agree within a pass.
constexpr int MODE_BYTE = 98;
constexpr unsigned L_TRANSPONDER = 0x80;  // bit 7 of the mode byte
constexpr unsigned S_BAND = 0x40;         // bit 6 of the mode byte

// A row matches on bits 7, 6 and 4 only. Bit 5 and the low four bits are ignored, so 0xA3 becomes
// 0x80 and shows "L".
struct mode_text {
    unsigned bits;  // the mode byte AND 0xD0
    const char* text;
};
// Combinations missing here (0x10, 0x50, 0xD0) leave the field as it was.
constexpr mode_text mode_texts[] = {
    {0x00, "B"}, {0x40, "BS"}, {0x80, "L"}, {0x90, "JL"}, {0xC0, "LS"},
};

// Everything that differs between the two transponders, so that decode_transponder picks a row
// once and then runs the same steps for either.
struct transponder {
    int tx_byte;
    calibration::square_law tx_power;
    int agc_byte;
    calibration::square_law rx_agc;
    fixed_format format;
    std::size_t power_window_slot;  // where the Power window shows this transmit power
};
constexpr transponder l_transponder = {1,    calibration::L_TX_POWER,     29, calibration::L_RX_AGC,
                                       F5_1, power_slot(POWER_L_TX_POWER)};
constexpr transponder b_transponder = {32,   calibration::B_TX_POWER,     36, calibration::B_RX_AGC,
                                       F4_1, power_slot(POWER_B_TX_POWER)};

// One bit and its two texts. A set bit does not always mean on: for RUDAK and the passband it
// gives "OFF". Byte 94 at 0xC1 gives "Eng", "LO" and "OFF".
struct discrete_field {
    std::size_t slot;
    int frame_byte;
    unsigned mask;
    const char* set_text;
    const char* clear_text;
};
// Single-bit states.
constexpr discrete_field discrete_fields[] = {
    {status_slot(STATUS_AUX_CHG), 70, 0x02, "Yes", "No"},
    {status_slot(STATUS_AUX_USE), 70, 0x04, "Yes", "No"},
    {status_slot(STATUS_LIU), 86, 0x01, "ON", "OFF"},
    {status_slot(STATUS_S_BEACON), 67, 0x20, "ON", "OFF"},
    {status_slot(STATUS_RUDAK), 67, 0x01, "OFF", "ON"},
    {status_slot(STATUS_BEACON), 94, 0x01, "Eng", "Gen"},
    {status_slot(STATUS_POWER), 94, 0x40, "LO", "HI"},
    {status_slot(STATUS_PASSBAND), 94, 0x80, "OFF", "ON"},
};

// The offsets lie below 256, ahead of both frames, so these texts do not change with the frame
// base.
struct text_field {
    std::size_t slot;
    int offset;  // in the block, not the frame
    int max_length;
};
// STATUS_TEXT_3 and STATUS_NUMBER deliver the same five bytes to two fields.
constexpr text_field text_fields[] = {
    {status_slot(STATUS_TEXT), 0, 29},   {status_slot(STATUS_TEXT_1), 64, 5},
    {status_slot(STATUS_TEXT_2), 72, 5}, {status_slot(STATUS_TEXT_3), 80, 5},
    {status_slot(STATUS_NUMBER), 80, 5},
};

void decode_mode(frame_decoder& frame) {
    const std::uint8_t mode = frame.byte(MODE_BYTE);
    for (const mode_text& row : mode_texts) {
        // At most one row matches. Without a match nothing is put, so the field is not marked as
        // written in this pass either.
        if (row.bits == (mode & 0xD0u)) {
            frame.put_discrete(status_slot(STATUS_MODE), row.text, {mode});
        }
    }
}

// Only the active transponder's transmit field in the Power window is written; the other one keeps
// its earlier text.
void decode_transponder(frame_decoder& frame) {
    const std::uint8_t mode = frame.byte(MODE_BYTE);
    const transponder& active = (mode & L_TRANSPONDER) != 0 ? l_transponder : b_transponder;
    const std::uint8_t tx = frame.byte(active.tx_byte);
    const float tx_power = calibration::square_law_value(tx, active.tx_power);
    // The mode byte belongs to the raw bytes because one field serves two calibrations. The same
    // tx byte means a different power under L and B, and without mode a text kept from one could
    // be shown for the other.
    frame.put_float(status_slot(STATUS_TX_PWR), active.format, tx_power, {mode, tx});
    frame.put_float(active.power_window_slot, active.format, tx_power, {mode, tx});
    const std::uint8_t agc = frame.byte(active.agc_byte);
    frame.put_float(status_slot(STATUS_RX_AGC), active.format,
                    calibration::square_law_value(agc, active.rx_agc), {mode, agc});
}

void decode_discretes(frame_decoder& frame) {
    for (const discrete_field& field : discrete_fields) {
        const std::uint8_t r = frame.byte(field.frame_byte);
        frame.put_discrete(field.slot, (r & field.mask) != 0 ? field.set_text : field.clear_text,
                           {r});
    }
}

void decode_squelch(frame_decoder& frame) {
    const std::uint8_t mode = frame.byte(MODE_BYTE);
    const std::uint8_t relays = frame.byte(86);
    // Without the S band bit the squelch bit is not looked at and dashes are shown. With it, a set
    // bit 3 means "OFF".
    const char* text = (mode & S_BAND) == 0 ? "---" : (relays & 0x08) != 0 ? "OFF" : "ON";
    frame.put_discrete(status_slot(STATUS_S_SQUELCH), text, {mode, relays});
}

// An antenna text: its two pieces, "HI"/"LO" and " RX"/" TX", one after the other.
std::string_view antenna_text(char (&out)[8], const char* level, const char* direction) {
    // The longest result, two characters plus three, fits the eight of out. No terminator is
    // written, and the returned view points into out, so it holds only until out is filled again.
    const std::size_t level_length = std::strlen(level);
    const std::size_t direction_length = std::strlen(direction);
    std::memcpy(out, level, level_length);
    std::memcpy(out + level_length, direction, direction_length);
    return {out, level_length + direction_length};
}

// While the L transponder is on both antennas are switched for it; otherwise
// each follows its own relay bit.
void decode_antennas(frame_decoder& frame) {
    const std::uint8_t mode = frame.byte(MODE_BYTE);
    const std::uint8_t relays = frame.byte(65);
    const bool l_mode = (mode & L_TRANSPONDER) != 0;
    char text[8];
    // The condition groups as (l_mode or bit 0) before the choice of text. Mode 0x80 gives "HI RX"
    // whatever the relays; mode 0 with relays 0 gives "LO TX".
    frame.put_discrete(
        status_slot(STATUS_ANT_2M),
        antenna_text(text, l_mode || (relays & 0x01) != 0 ? "HI" : "LO", l_mode ? " RX" : " TX"),
        {mode, relays});
    // The relay sense is the reverse of the 2 m antenna's: a set bit 1 selects "LO". Mode 0x80
    // gives "LO TX"; mode 0 with relays 0 gives "HI RX".
    frame.put_discrete(
        status_slot(STATUS_ANT_70CM),
        antenna_text(text, l_mode || (relays & 0x02) != 0 ? "LO" : "HI", l_mode ? " TX" : " RX"),
        {mode, relays});
}

void decode_date_and_time(frame_decoder& frame) {
    const std::uint8_t low = frame.byte(108);
    const std::uint8_t high = frame.byte(109);
    // The day count is unsigned, low byte first: low 1 and high 1 make 257. frame.word would turn
    // counts above 32767 negative.
    const unsigned days = low + 256u * high;
    // put_number_text has no shortcut of its own, so keep is tried first; the date string is then
    // built only when one of the two bytes has changed.
    if (!frame.keep(status_slot(STATUS_DATE), days, {low, high})) {
        frame.put_number_text(status_slot(STATUS_DATE), status_date_text(days), days, {low, high});
    }
    const struct {
        std::size_t slot;
        int frame_byte;
    } clock[] = {{status_slot(STATUS_HOURS), 107},
                 {status_slot(STATUS_MINUTES), 106},
                 {status_slot(STATUS_SECONDS), 105}};
    for (const auto& part : clock) {
        const std::uint8_t r = frame.byte(part.frame_byte);
        frame.put_two_digits(part.slot, r, {r});
    }
}

void decode_counters(frame_decoder& frame) {
    // Words are signed, so 0xFFFF shows as -1.
    frame.put_int(status_slot(STATUS_ORBIT), frame.word(102), {frame.byte(102), frame.byte(103)});
    frame.put_int(status_slot(STATUS_MA), frame.byte(101), {frame.byte(101)});
    // The events frame's own count, whichever frame is selected.
    frame.put_int(status_slot(STATUS_EVENT_BLOCK), frame.block_word(382),
                  {frame.block()[382], frame.block()[383]});
    // This count follows the selected frame. With the events base it is block byte 256 + 126 =
    // 382, and then equals the event block count above.
    frame.put_int(status_slot(STATUS_EVENTS), frame.word(126), {frame.byte(126), frame.byte(127)});
    // The top three bits, 0 to 7: 0xA9 gives 5. Bits 0 and 3 of this byte are the LIU and squelch
    // states.
    frame.put_int(status_slot(STATUS_MEM_ERRORS), frame.byte(86) >> 5, {frame.byte(86)});
    // Bits 2 and 3 as a number from 0 to 3: 0x0B gives 2. Bits 0 and 1 are the antenna relays.
    frame.put_int(status_slot(STATUS_SERI), (frame.byte(65) & 0x0C) >> 2, {frame.byte(65)});
}

}  // namespace

// Each step reads the frame itself and hands nothing to the next, so unlike the Power steps these
// may be reordered.
void decode_status(frame_decoder& frame) {
    decode_mode(frame);
    decode_transponder(frame);
    for (const text_field& field : text_fields) {
        frame.put_block_text(field.slot, field.offset, field.max_length);
    }
    decode_date_and_time(frame);
    decode_counters(frame);
    decode_discretes(frame);
    decode_squelch(frame);
    decode_antennas(frame);
}
