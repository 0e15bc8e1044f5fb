// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the decoding benchmarks: the texts of the four housekeeping
// windows for one block, computed straight from the block's bytes the way a
// plain C program would (no windows, no controls), and formatted by a chosen
// set of number formatters. The benchmarks check once that its texts are the
// ones the windows show, so the floor provably does the same work.
#pragma once

#include <cstddef>
#include <cstdint>

// Fields in the order of zanvik-decode's field table: Status, Navigation,
// Power, Temperature.
constexpr int BARE_FIELD_COUNT = 109;

struct bare_text {
    char text[40];
    int length;
};

// Each writes the text at out (room for 40 bytes) and returns its length.
struct number_formats {
    int (*decimal)(char* out, int value);                             // "%d"
    int (*two_digits)(char* out, int value);                          // "%02d"
    int (*fixed)(char* out, int width, int precision, double value);  // "%W.Pf"
};
// glibc's snprintf.
extern const number_formats snprintf_formats;
// The decoders' own formatter (common/number_text.h).
extern const number_formats number_text_formats;

class bare_housekeeping {
public:
    // Starts as freshly opened windows do: filled from an all-zero block.
    explicit bare_housekeeping(const number_formats& formats);
    // A block of 512 bytes, its checksum flag cleared; the main frame.
    void decode(const std::uint8_t* block);
    const bare_text& field(int slot) const { return fields_[slot]; }

private:
    void decode_status();
    void decode_navigation();
    void decode_power();
    void decode_temperature();
    void put_text(int slot, const std::uint8_t* from, int max_length);
    void put_fixed(int slot, const char* text);
    void put_decimal(int slot, int value);
    void put_float(int slot, int width, int precision, float value);
    std::uint8_t frame(int n) const { return block_[384 + n]; }
    int frame_signed(int n) const { return static_cast<std::int8_t>(frame(n)); }

    number_formats formats_;
    const std::uint8_t* block_ = nullptr;
    bare_text fields_[BARE_FIELD_COUNT];
};
