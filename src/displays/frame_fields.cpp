#include "displays/frame_fields.h"

#include <cstdio>
#include <cstring>

#include "common/block.h"
#include "common/text_buffer.h"
#include "displays/decode_pass.h"
#include "platform/window.h"

std::uint8_t frame_byte(int n) {
    return intake.housekeeping_block[displays.frame_base + n];
}

int frame_signed(int n) {
    return static_cast<std::int8_t>(frame_byte(n));
}

int frame_word(int n) {
    return static_cast<std::int16_t>(frame_byte(n) | (frame_byte(n + 1) << 8));
}

int block_word(int offset) {
    const std::uint8_t* block = intake.housekeeping_block;
    return static_cast<std::int16_t>(block[offset] | (block[offset + 1] << 8));
}

bool frame_bit(int n, unsigned mask) {
    return (frame_byte(n) & mask) != 0;
}

const char* format_int(int value) {
    std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%d", static_cast<std::int16_t>(value));
    return text_buffer;
}

const char* format_two_digits(int value) {
    std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%02d", value);
    return text_buffer;
}

const char* format_float(const char* format, float value) {
    // The format is always one of the fixed literals of the decoders.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text_buffer, TEXT_BUFFER_SIZE, format, static_cast<double>(value));
#pragma GCC diagnostic pop
    return text_buffer;
}

const char* format_text(const std::uint8_t* from, int max_length) {
    int length = 0;
    while (length < max_length && from[length] != 0) {
        ++length;
    }
    std::memcpy(text_buffer, from, static_cast<std::size_t>(length));
    text_buffer[length] = '\0';
    return text_buffer;
}

const char* format_block_text(int offset, int max_length) {
    return format_text(intake.housekeeping_block + offset, max_length);
}

const char* format_fixed(const char* text) {
    std::snprintf(text_buffer, TEXT_BUFFER_SIZE, "%s", text);
    return text_buffer;
}

void show_field(hwnd window, int id, const char* text) {
    if (window != 0) {
        set_dlg_item_text(window, id, text);
    }
}
