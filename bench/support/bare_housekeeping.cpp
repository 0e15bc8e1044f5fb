// SPDX-License-Identifier: GPL-3.0-or-later
#include "bare_housekeeping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/number_text.h"

namespace {

// Turns a 512-byte housekeeping block into 109 short texts held in fields_, one slot per window
// field. decode keeps the block pointer and runs four section methods, which read bytes through
// frame, scale them and write slots through the put_ helpers. Numbers pass through the formatter
// table given at construction, so the same decoding runs with either formatter. Some Status and
// Power slots are copies of a slot formatted just before. An object carries state between blocks,
// because a few slots are written only in certain modes and otherwise keep their earlier text.
int snprintf_decimal(char* out, int value) {
    return std::snprintf(out, sizeof(bare_text::text), "%d", value);
}
int snprintf_two_digits(char* out, int value) {
    return std::snprintf(out, sizeof(bare_text::text), "%02d", value);
}
int snprintf_fixed(char* out, int width, int precision, double value) {
    return std::snprintf(out, sizeof(bare_text::text), "%*.*f", width, precision, value);
}

int number_text_decimal(char* out, int value) {
    return static_cast<int>(decimal_text(out, sizeof(bare_text::text), value));
}
int number_text_two_digits(char* out, int value) {
    return static_cast<int>(zero_padded_text(out, sizeof(bare_text::text), 2, value));
}
int number_text_fixed(char* out, int width, int precision, double value) {
    return static_cast<int>(fixed_text(out, sizeof(bare_text::text), width, precision, value));
}

// Field slots: Status from 0, Navigation from 32, Power from 54, Temperature from 85.
constexpr int NAV = 32;
constexpr int POWER = 54;
constexpr int TEMPERATURE = 85;

float single(double value) {
    return static_cast<float>(value);
}

const char* pick(bool set, const char* set_text, const char* clear_text) {
    return set ? set_text : clear_text;
}

}  // namespace

const number_formats snprintf_formats = {snprintf_decimal, snprintf_two_digits, snprintf_fixed};
const number_formats number_text_formats = {number_text_decimal, number_text_two_digits,
                                            number_text_fixed};

bare_housekeeping::bare_housekeeping(const number_formats& formats) : formats_(formats) {
    for (bare_text& f : fields_) {
        f.text[0] = '\0';
        f.length = 0;
    }
    // A block with mode bit 0x80 clear writes POWER + 18 and not this slot, so the zero block
    // below would leave it empty. The text stays until the first block with that bit set.
    put_fixed(POWER + 19, "0.0");  // "L Tx" as the window template has it
    static const std::uint8_t zero_block[512] = {};
    decode(zero_block);
}

void bare_housekeeping::decode(const std::uint8_t* block) {
    // The section methods read through this pointer, so it must be set first, and the block must
    // stay valid until decode returns.
    block_ = block;
    decode_navigation();
    decode_power();
    decode_status();
    decode_temperature();
}

// Stops at a zero byte or at max_length, then adds the terminator, so max_length may be 39 at most
// for the 40-byte text.
void bare_housekeeping::put_text(int slot, const std::uint8_t* from, int max_length) {
    int length = 0;
    while (length < max_length && from[length] != 0) {
        fields_[slot].text[length] = static_cast<char>(from[length]);
        ++length;
    }
    fields_[slot].text[length] = '\0';
    fields_[slot].length = length;
}

void bare_housekeeping::put_fixed(int slot, const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    std::memcpy(fields_[slot].text, text, static_cast<std::size_t>(length) + 1);
    fields_[slot].length = length;
}

void bare_housekeeping::put_decimal(int slot, int value) {
    // The low 16 bits are read as signed, so 65535 prints as -1.
    fields_[slot].length = formats_.decimal(fields_[slot].text, static_cast<std::int16_t>(value));
}

void bare_housekeeping::put_float(int slot, int width, int precision, float value) {
    fields_[slot].length =
        formats_.fixed(fields_[slot].text, width, precision, static_cast<double>(value));
}

void bare_housekeeping::decode_status() {
    const std::uint8_t mode = frame(98);
    static const char* const modes[] = {"B", "BS", "L", "JL", "LS"};
    static const unsigned mode_bits[] = {0x00, 0x40, 0x80, 0x90, 0xC0};
    for (int i = 0; i < 5; ++i) {
        // The mask leaves bits 7, 6 and 4. A mode of 0x85 becomes 0x80 and gives "L"; 0x10, 0x50
        // and 0xD0 match no entry, and slot 8 keeps its earlier text.
        if ((mode & 0xD0u) == mode_bits[i]) {
            put_fixed(8, modes[i]);
        }
    }
    const bool l_mode = (mode & 0x80) != 0;
    const double tx = l_mode ? frame(1) - 261 : frame(32) - 287;
    const double rx = l_mode ? frame(29) - 75 : frame(36) - 71;
    const int width = l_mode ? 5 : 4;
    // With mode bit 0x80 clear and frame byte 32 at 187, tx is -100 and 10000 / 1796 gives " 5.6".
    put_float(13, width, 1, single(tx * tx / (l_mode ? 724 : 1796)));
    // The copy needs slot 13 already filled. Only one of the two Power slots is written, and the
    // other keeps the text of the last block in the other mode.
    fields_[POWER + (l_mode ? 19 : 18)] = fields_[13];
    put_float(14, width, 1, single(rx * rx / (l_mode ? 1125 : 2465)));
    put_text(0, block_, 29);
    put_text(5, block_ + 64, 5);
    put_text(6, block_ + 72, 5);
    put_text(7, block_ + 80, 5);
    put_text(27, block_ + 80, 5);
    // The date as the C library gives it: days from 1 January 1978.
    const std::time_t seconds = (frame(108) + 256 * frame(109)) * 86400L + 252460800L;
    std::tm calendar{};
    gmtime_r(&seconds, &calendar);
    // Day 0 gives "Sun 01 Jan 1978"; strftime returns its length, 15, without the terminator.
    fields_[1].length = static_cast<int>(
        std::strftime(fields_[1].text, sizeof fields_[1].text, "%a %d %b %Y", &calendar));
    fields_[2].length = formats_.two_digits(fields_[2].text, frame(107));
    fields_[3].length = formats_.two_digits(fields_[3].text, frame(106));
    fields_[4].length = formats_.two_digits(fields_[4].text, frame(105));
    put_decimal(9, frame(102) | (frame(103) << 8));
    put_decimal(10, frame(101));
    put_decimal(30, block_[382] | (block_[383] << 8));
    put_decimal(29, frame(126) | (frame(127) << 8));
    put_decimal(31, frame(86) >> 5);
    put_decimal(19, (frame(65) & 0x0C) >> 2);
    put_fixed(24, pick(frame(70) & 0x02, "Yes", "No"));
    put_fixed(25, pick(frame(70) & 0x04, "Yes", "No"));
    put_fixed(21, pick(frame(86) & 0x01, "ON", "OFF"));
    put_fixed(15, pick(frame(67) & 0x20, "ON", "OFF"));
    put_fixed(16, (mode & 0x40) == 0 ? "---" : pick(frame(86) & 0x08, "OFF", "ON"));
    put_fixed(17, l_mode ? "HI RX" : pick(frame(65) & 0x01, "HI TX", "LO TX"));
    put_fixed(18, l_mode ? "LO TX" : pick(frame(65) & 0x02, "LO RX", "HI RX"));
    put_fixed(20, pick(frame(67) & 0x01, "OFF", "ON"));
    put_fixed(28, pick(frame(94) & 0x01, "Eng", "Gen"));
    put_fixed(12, pick(frame(94) & 0x40, "LO", "HI"));
    put_fixed(11, pick(frame(94) & 0x80, "OFF", "ON"));
}

void bare_housekeeping::decode_navigation() {
    const double x = (frame_signed(72) - frame_signed(71)) * 3.141592654 / 256;
    // With frame bytes 72 and 71 at 64 and 0, x is pi/4, 1.732 * sin(x) is about 1.225 and the
    // angle about 50.8 degrees.
    const float angle = single(std::atan(1.732 * std::sin(x)) * 57.3);
    put_float(NAV + 0, 3, 1, angle);
    fields_[26] = fields_[NAV + 0];  // Status "Sun Angle"
    // The cast cuts the fraction: for 50.8 degrees the cosine is about 0.632, which gives 63.
    put_decimal(NAV + 3, static_cast<int>(std::fabs(std::cos(angle * 0.017453292522222223)) * 100));
    put_float(NAV + 18, 3, 1, single(141.54 - 0.968 * frame(28)));
    put_fixed(NAV + 14, frame(85) != 0 ? "*" : "");
    put_fixed(NAV + 10, frame(83) != 0 ? "*" : "");
    put_decimal(NAV + 21, frame(97));
    put_fixed(NAV + 20, pick(frame(96) & 0x01, "ON", "OFF"));
    static const int bytes[][2] = {{5, 20},  {6, 24}, {1, 71},  {2, 72},  {19, 74}, {8, 77},
                                   {12, 79}, {9, 82}, {13, 84}, {17, 81}, {16, 64}};
    for (const auto& b : bytes) {
        put_decimal(NAV + b[0], frame(b[1]));
    }
    // Byte 103 is the high byte for this slot and for NAV + 11: byte 78 at 10 with byte 103 at 1
    // gives 266.
    put_decimal(NAV + 7, frame(78) + 256 * frame(103));
    put_decimal(NAV + 11, frame(80) + 256 * frame(103));
    put_fixed(NAV + 15, pick(frame(75) & 0x04, "Horizon-in", "Horizon-out"));
    put_decimal(NAV + 4, frame(75) >> 4);
}

void bare_housekeeping::decode_power() {
    // Currents: slot, frame byte, scale.
    struct scaled {
        int slot, byte;
        double k;
    };
    static const scaled currents[] = {{0, 27, 12.135}, {1, 23, 24.27},  {2, 7, 24.27},
                                      {3, 15, 4.854},  {4, 11, 4.854},  {20, 51, 4.854},
                                      {21, 47, 4.854}, {22, 43, 4.854}, {23, 39, 4.854},
                                      {24, 35, 4.854}, {25, 31, 4.854}};
    float amps[11];
    for (int i = 0; i < 11; ++i) {
        const scaled& c = currents[i];
        // A byte of 15 or less gives 0. With k at 12.135, byte 25 gives 121.35 and byte 10 gives
        // 0.
        amps[i] = single(std::max(0.0, (frame(c.byte) - 15) * c.k));
        put_float(POWER + c.slot, 4, 0, amps[i]);
    }
    static const scaled voltages[] = {{6, 0, 0.167},    {7, 4, 0.0795},  {8, 44, 0.0668},
                                      {9, 8, 0.0532},   {10, 48, 0.054}, {11, 60, 0.0454},
                                      {12, 56, 0.0785}, {13, 4, 0.0795}};
    float volts[8];
    for (int i = 0; i < 8; ++i) {
        const scaled& v = voltages[i];
        // There is no floor here, so a byte below 10 gives a negative voltage: 0 with k at 0.167
        // shows as "-1.7".
        volts[i] = single((frame(v.byte) - 10) * v.k);
        put_float(POWER + v.slot, 4, 1, volts[i]);
    }
    fields_[22] = fields_[POWER + 13];  // Status "VBat"
    // Both arrays are indexed by table row. For amps rows 0 to 4 that is also the slot, but
    // volts[0] to volts[2] belong to slots 6 to 8. The products use the stored floats, not the
    // rounded texts.
    const double panels = amps[0] * (static_cast<double>(volts[0]) / 1000.0);
    put_float(POWER + 14, 4, 1, single(panels));
    put_float(POWER + 15, 4, 1, single(static_cast<double>(amps[1]) * volts[1] / 1000));
    put_float(POWER + 16, 4, 1, single(static_cast<double>(amps[2]) * volts[2] / 1000));
    put_float(POWER + 17, 4, 1, single(static_cast<double>(amps[4]) * volts[2] / 1000));
    const double net = static_cast<double>(amps[1]) - amps[2] - amps[3] - amps[4];
    put_float(POWER + 5, 4, 1, single(net));
    fields_[23] = fields_[POWER + 5];  // Status "Bat Net"
    put_float(POWER + 29, 4, 1, single(frame_signed(68) * 0.1 + 29.1));
    put_float(POWER + 30, 4, 1, single(frame_signed(69) * 0.02 + 14.98));
    put_decimal(POWER + 27, frame(12));
    put_decimal(POWER + 28, frame(16));
    put_fixed(POWER + 26, pick(frame(70) & 0x01, "2", "1"));
}

void bare_housekeeping::decode_temperature() {
    // Indexed by slot offset, so the order of the entries decides which field gets which byte.
    static const int bytes[24] = {46, 58, 34, 38, 42, 50, 53, 49, 62, 33, 54, 61,
                                  6,  2,  14, 30, 22, 26, 37, 41, 57, 45, 18, 10};
    for (int i = 0; i < 24; ++i) {
        // Byte 120 is the zero point: 129 gives 9 / 1.71, shown as "  5.3", and 0 gives "-70.2".
        put_float(TEMPERATURE + i, 5, 1, single((frame(bytes[i]) - 120) / 1.71));
    }
}
