// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/wod_fields.h"

#include <cstdlib>
#include <cstring>

// Reads text, decimal and hexadecimal fields at fixed offsets in a block. The decimal reader goes
// through this copy to get a terminated string, while the hexadecimal reader tests its two bytes
// directly.
void copy_text_field(const std::uint8_t* block, std::size_t offset, std::size_t length, char* out) {
    std::size_t n = 0;
    while (n < length && block[offset + n] != 0) {
        out[n] = static_cast<char>(block[offset + n]);
        ++n;
    }
    out[n] = '\0';
}

long read_decimal_field(const std::uint8_t* block, std::size_t offset, std::size_t length) {
    char field[16];
    // A longer field is cut to its first 15 bytes, which leaves room for the terminator.
    if (length >= sizeof field) {
        length = sizeof field - 1;
    }
    copy_text_field(block, offset, length, field);
    return std::strtol(field, nullptr, 10);
}

namespace {

int hex_digit(std::uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // Lies outside 0 to 15, so the caller can tell it from a digit.
    return -1;
}

}  // namespace

std::optional<std::uint16_t> read_hex_field(const std::uint8_t* block, std::size_t offset) {
    const int high = hex_digit(block[offset]);
    const int low = hex_digit(block[offset + 1]);
    if (high < 0 || low < 0) {
        return std::nullopt;
    }
    // "F3" gives 15 * 16 + 3 = 243.
    return static_cast<std::uint16_t>(high * 16 + low);
}
