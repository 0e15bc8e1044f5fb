// Reading the housekeeping block and writing display fields.
//
// Every frame byte is read through displays.frame_base, so the four windows
// switch between the main and the events frame together; only the text lines
// and the "Event Block" count sit at fixed block offsets. Each formatter returns
// its text, formatted into the shared text_buffer (so it is good until the next
// formatter runs) with its length, ready for show_field, which skips a window
// that is not open.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/block.h"
#include "displays/decode_pass.h"
#include "displays/field_controls.h"
#include "platform/types.h"
#include "platform/window.h"

// Frame byte n (0-127), unsigned. Inline: the decoders read some 150 a block.
inline std::uint8_t frame_byte(int n) {
    return intake.housekeeping_block[displays.frame_base + n];
}
// Frame byte n as a two's-complement byte (-128 to 127).
inline int frame_signed(int n) {
    return static_cast<std::int8_t>(frame_byte(n));
}
// Frame bytes n (low) and n + 1 (high) as a signed 16-bit word.
int frame_word(int n);
// Block bytes offset (low) and offset + 1 (high) as a signed 16-bit word.
int block_word(int offset);
// True when any bit of mask is set in frame byte n.
inline bool frame_bit(int n, unsigned mask) {
    return (frame_byte(n) & mask) != 0;
}

// Calibrations are computed in double and kept at single precision.
inline float single(double value) {
    return static_cast<float>(value);
}

// "%d" of a value taken as a signed 16-bit integer.
std::string_view format_int(int value);
// "%02d": two digits with a leading zero (three when above 99).
std::string_view format_two_digits(int value);
// A printf float format ("%4.1f", "%5.1f", "%3.1f", "%4.0f") of a single-precision value.
std::string_view format_float(const char* format, float value);
// Bytes from `from` up to the first zero byte, at most max_length of them.
std::string_view format_text(const std::uint8_t* from, int max_length);
// Housekeeping block bytes from offset, as format_text.
std::string_view format_block_text(int offset, int max_length);
// A fixed text (a discrete state), as it stands: nothing to format.
std::string_view format_fixed(const char* text);

// Writes text into control id of window; does nothing while the window is
// closed (0). Inline: the decoders write about a hundred fields a block.
inline void show_field(hwnd window, int id, std::string_view text) {
    if (window != 0) {
        set_window_text(field_control(window, id), text);
    }
}
