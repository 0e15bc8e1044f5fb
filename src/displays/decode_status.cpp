// The Status window: identification texts, on-board date and time, orbit,
// transponder, relays, battery and counters. The transponder mode and power
// come first because the Power window shows the transmit power as well.
#include <cstring>
#include <span>
#include <string>

#include "common/app_windows.h"
#include "common/text_buffer.h"
#include "displays/decoders.h"
#include "displays/frame_fields.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"

namespace {

constexpr int MODE_BYTE = 98;
constexpr unsigned L_TRANSPONDER = 0x80;  // bit 7 of the mode byte
constexpr unsigned S_BAND = 0x40;         // bit 6 of the mode byte

struct mode_text {
    unsigned bits;  // the mode byte AND 0xD0
    const char* text;
};
// Combinations missing here (0x10, 0x50, 0xD0) leave the field as it was.
constexpr mode_text mode_texts[] = {
    {0x00, "B"}, {0x40, "BS"}, {0x80, "L"}, {0x90, "JL"}, {0xC0, "LS"},
};

// A transmit power or receiver AGC: (r - offset)^2 / divisor.
struct square_law {
    int frame_byte;
    int offset;
    double divisor;
};
struct transponder {
    square_law tx_power;
    square_law rx_agc;
    const char* format;
    int power_window_field;  // where the Power window shows this transmit power
};
constexpr transponder l_transponder = {{1, 261, 724}, {29, 75, 1125}, "%5.1f", POWER_L_TX_POWER};
constexpr transponder b_transponder = {{32, 287, 1796}, {36, 71, 2465}, "%4.1f", POWER_B_TX_POWER};

struct discrete_field {
    int id;
    int frame_byte;
    unsigned mask;
    const char* set_text;
    const char* clear_text;
};
// Single-bit states, in the order they are written.
constexpr discrete_field relays_and_flags[] = {
    {STATUS_AUX_CHG, 70, 0x02, "Yes", "No"},
    {STATUS_AUX_USE, 70, 0x04, "Yes", "No"},
    {STATUS_LIU, 86, 0x01, "ON", "OFF"},
    {STATUS_S_BEACON, 67, 0x20, "ON", "OFF"},
};
constexpr discrete_field beacon_and_passband[] = {
    {STATUS_RUDAK, 67, 0x01, "OFF", "ON"},
    {STATUS_BEACON, 94, 0x01, "Eng", "Gen"},
    {STATUS_POWER, 94, 0x40, "LO", "HI"},
    {STATUS_PASSBAND, 94, 0x80, "OFF", "ON"},
};

struct text_field {
    int id;
    int offset;  // in the block, not the frame
    int max_length;
};
constexpr text_field text_fields[] = {
    {STATUS_TEXT, 0, 29},   {STATUS_TEXT_1, 64, 5}, {STATUS_TEXT_2, 72, 5},
    {STATUS_TEXT_3, 80, 5}, {STATUS_NUMBER, 80, 5},
};

float square_law_value(const square_law& law) {
    const double difference = frame_byte(law.frame_byte) - law.offset;
    return single(difference * difference / law.divisor);
}

void show_mode(hwnd status) {
    const unsigned bits = frame_byte(MODE_BYTE) & 0xD0u;
    for (const mode_text& mode : mode_texts) {
        if (mode.bits == bits) {
            show_field(status, STATUS_MODE, format_fixed(mode.text));
        }
    }
}

void show_transponder_power(hwnd status) {
    const transponder& active = frame_bit(MODE_BYTE, L_TRANSPONDER) ? l_transponder : b_transponder;
    const std::string_view tx_power =
        format_float(active.format, square_law_value(active.tx_power));
    show_field(status, STATUS_TX_PWR, tx_power);
    show_field(windows.power_window, active.power_window_field, tx_power);
    show_field(status, STATUS_RX_AGC, format_float(active.format, square_law_value(active.rx_agc)));
}

void show_discretes(hwnd status, std::span<const discrete_field> fields) {
    for (const discrete_field& field : fields) {
        const bool set = frame_bit(field.frame_byte, field.mask);
        show_field(status, field.id, format_fixed(set ? field.set_text : field.clear_text));
    }
}

void show_squelch(hwnd status) {
    const char* text = !frame_bit(MODE_BYTE, S_BAND) ? "---" : frame_bit(86, 0x08) ? "OFF" : "ON";
    show_field(status, STATUS_S_SQUELCH, format_fixed(text));
}

// An antenna text: its two pieces, "HI"/"LO" and " RX"/" TX", one after the other.
std::string_view antenna_text(const char* level, const char* direction) {
    const std::size_t level_length = std::strlen(level);
    const std::size_t direction_length = std::strlen(direction);
    std::memcpy(text_buffer, level, level_length);
    std::memcpy(text_buffer + level_length, direction, direction_length + 1);
    return {text_buffer, level_length + direction_length};
}

// While the L transponder is on both antennas are switched for it; otherwise
// each follows its own relay bit.
void show_antennas(hwnd status) {
    const bool l_mode = frame_bit(MODE_BYTE, L_TRANSPONDER);
    show_field(status, STATUS_ANT_2M,
               antenna_text(l_mode || frame_bit(65, 0x01) ? "HI" : "LO", l_mode ? " RX" : " TX"));
    show_field(status, STATUS_ANT_70CM,
               antenna_text(l_mode || frame_bit(65, 0x02) ? "LO" : "HI", l_mode ? " TX" : " RX"));
}

void show_date_and_time(hwnd status) {
    const unsigned days = frame_byte(108) + 256u * frame_byte(109);
    show_field(status, STATUS_DATE, format_fixed(status_date_text(days).c_str()));
    show_field(status, STATUS_HOURS, format_two_digits(frame_byte(107)));
    show_field(status, STATUS_MINUTES, format_two_digits(frame_byte(106)));
    show_field(status, STATUS_SECONDS, format_two_digits(frame_byte(105)));
}

void show_counters(hwnd status) {
    show_field(status, STATUS_ORBIT, format_int(frame_word(102)));
    show_field(status, STATUS_MA, format_int(frame_byte(101)));
    // The events frame's own count, whichever frame is selected.
    show_field(status, STATUS_EVENT_BLOCK, format_int(block_word(382)));
    show_field(status, STATUS_EVENTS, format_int(frame_word(126)));
    show_field(status, STATUS_MEM_ERRORS, format_int(frame_byte(86) >> 5));
    show_field(status, STATUS_SERI, format_int((frame_byte(65) & 0x0C) >> 2));
}

}  // namespace

void decode_status() {
    const hwnd status = windows.status_window;
    show_mode(status);
    show_transponder_power(status);
    if (status == 0) {
        return;
    }
    for (const text_field& field : text_fields) {
        show_field(status, field.id, format_block_text(field.offset, field.max_length));
    }
    show_date_and_time(status);
    show_counters(status);
    show_discretes(status, relays_and_flags);
    show_squelch(status);
    show_antennas(status);
    show_discretes(status, beacon_and_passband);
}
