// SPDX-License-Identifier: GPL-3.0-or-later
// Basic types of the windowing layer: handles, message parameters and
// rectangles. A handle is a small non-zero integer; 0 means "no window".
#pragma once

#include <cstdint>

using hwnd = std::uint16_t;
using wparam = std::uint32_t;
// The long parameter carries pointers (list box texts, drop names), so it is
// as wide as a pointer; packed pairs of 16-bit values use its low 32 bits.
using lparam = std::intptr_t;
using lresult = std::int32_t;

// One window or dialog procedure type serves both: a dialog procedure returns
// 1 for what it handles and 0 otherwise; a window procedure returns its result.
using window_proc = lresult (*)(hwnd window, unsigned message, wparam wp, lparam lp);

struct rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const rect&) const = default;
};

struct point {
    int x = 0;
    int y = 0;
    bool operator==(const point&) const = default;
};

// Packs two 16-bit values into a long parameter, low word first.
constexpr lparam make_lparam(int low, int high) {
    return static_cast<lparam>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(low & 0xFFFF));
}
constexpr int low_word(std::uint32_t value) {
    return static_cast<int>(value & 0xFFFF);
}
constexpr int high_word(std::uint32_t value) {
    return static_cast<int>((value >> 16) & 0xFFFF);
}
// Signed halves, for coordinates packed into a long parameter.
constexpr int signed_low_word(std::uint32_t value) {
    return static_cast<std::int16_t>(value & 0xFFFF);
}
constexpr int signed_high_word(std::uint32_t value) {
    return static_cast<std::int16_t>((value >> 16) & 0xFFFF);
}
