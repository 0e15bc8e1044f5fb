// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the text fields of a block. Each field is copied out of the block
// and terminated first, so that no conversion runs past its field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// A decimal field read as the standard text conversion reads it: leading
// blanks skipped, an optional sign, digits up to the first non-digit; 0 when
// no digit follows.
long read_decimal_field(const std::uint8_t* block, std::size_t offset, std::size_t length);
// A two-character hexadecimal field, letters in either case; nothing when a
// character is not a hexadecimal digit.
std::optional<std::uint16_t> read_hex_field(const std::uint8_t* block, std::size_t offset);
// Copies at most `length` bytes of a text field into `out` (length + 1 bytes),
// ending early at a NUL byte within the field.
void copy_text_field(const std::uint8_t* block, std::size_t offset, std::size_t length, char* out);
