// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as the windows show them, written with std::to_chars: the same
// bytes as the printf formats "%d", "%02d" and "%W.Pf" give in the C locale,
// without parsing a format or consulting a locale. std::to_chars with
// chars_format::fixed and a precision rounds the exact binary value
// correctly (ties to even), as glibc's printf does, and keeps the sign of a
// negative zero ("-0.0"); the width is padded with spaces here. A value
// that shows exactly at its precision after scaling (every value of the
// windows) is rounded the same way with integer arithmetic, which is faster.
//
// Each writes at most size - 1 bytes and a terminating zero at out, as
// snprintf does (size is at least 1), and returns the length written.
#pragma once

#include <cstddef>

// "%d".
std::size_t decimal_text(char* out, std::size_t size, int value);
// "%0Wd": zeros after the sign up to the width ("%02d" of 7 is "07").
std::size_t zero_padded_text(char* out, std::size_t size, int width, int value);
// "%W.Pf", precision 0 to 20: right-aligned in at least `width` characters.
std::size_t fixed_text(char* out, std::size_t size, int width, int precision, double value);
