#include "displays/frame_fields.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/block.h"
#include "common/number_text.h"
#include "common/text_buffer.h"
#include "displays/decode_pass.h"
#include "displays/field_controls.h"
#include "platform/window.h"

int frame_word(int n) {
    return static_cast<std::int16_t>(frame_byte(n) | (frame_byte(n + 1) << 8));
}

int block_word(int offset) {
    const std::uint8_t* block = intake.housekeeping_block;
    return static_cast<std::int16_t>(block[offset] | (block[offset + 1] << 8));
}

std::string_view format_int(int value) {
    return {text_buffer,
            decimal_text(text_buffer, TEXT_BUFFER_SIZE, static_cast<std::int16_t>(value))};
}

std::string_view format_two_digits(int value) {
    return {text_buffer, zero_padded_text(text_buffer, TEXT_BUFFER_SIZE, 2, value)};
}

namespace {

// Reads the digits at *p into *number; false when there are none.
bool read_number(const char*& p, int& number) {
    if (*p < '0' || *p > '9') {
        return false;
    }
    number = 0;
    while (*p >= '0' && *p <= '9' && number < 1000) {
        number = number * 10 + (*p++ - '0');
    }
    return true;
}

// "%W.Pf" into its width and precision; false for any other format.
bool parse_fixed_format(const char* format, int& width, int& precision) {
    const char* p = format;
    return *p++ == '%' && read_number(p, width) && *p++ == '.' && read_number(p, precision) &&
           *p++ == 'f' && *p == '\0' && precision <= 20;
}

// The reading of a format, kept by the format's address: the decoders pass
// a handful of literals, in an order that goes from one to another.
struct format_reading {
    const char* format = nullptr;
    bool fixed = false;
    int width = 0;
    int precision = 0;
};

const format_reading& reading_of(const char* format) {
    static format_reading readings[16];
    format_reading& reading = readings[(reinterpret_cast<std::uintptr_t>(format) >> 2) % 16];
    if (reading.format != format) {
        reading.fixed = parse_fixed_format(format, reading.width, reading.precision);
        reading.format = format;
    }
    return reading;
}

}  // namespace

std::string_view format_float(const char* format, float value) {
    const format_reading& reading = reading_of(format);
    if (reading.fixed) {
        return {text_buffer, fixed_text(text_buffer, TEXT_BUFFER_SIZE, reading.width,
                                        reading.precision, static_cast<double>(value))};
    }
    // Not a format of the decoders: printf's own rules.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text_buffer, TEXT_BUFFER_SIZE, format, static_cast<double>(value));
#pragma GCC diagnostic pop
    return text_buffer;
}

std::string_view format_text(const std::uint8_t* from, int max_length) {
    int length = 0;
    while (length < max_length && from[length] != 0) {
        ++length;
    }
    std::memcpy(text_buffer, from, static_cast<std::size_t>(length));
    text_buffer[length] = '\0';
    return {text_buffer, static_cast<std::size_t>(length)};
}

std::string_view format_block_text(int offset, int max_length) {
    return format_text(intake.housekeeping_block + offset, max_length);
}

std::string_view format_fixed(const char* text) {
    return text;
}
