// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The longest fixed text: 309 integer digits of the largest double, sign,
// point and 20 decimals.
constexpr std::size_t FIXED_CAPACITY = 340;
constexpr int MAX_PRECISION = 20;

// Copies `length` bytes preceded by `pad` copies of `fill` (after a leading
// sign when fill is '0'), cut to size - 1 bytes and terminated.
std::size_t emit(char* out, std::size_t size, const char* digits, std::size_t length,
                 std::size_t pad, char fill) {
    const std::size_t room = size - 1;
    std::size_t at = 0;
    if (fill == '0' && length > 0 && digits[0] == '-') {
        if (at < room) {
            out[at++] = '-';
        }
        ++digits;
        --length;
    }
    const std::size_t padding = std::min(pad, room - at);
    std::memset(out + at, fill, padding);
    at += padding;
    const std::size_t copied = std::min(length, room - at);
    std::memcpy(out + at, digits, copied);
    at += copied;
    out[at] = '\0';
    return at;
}

std::size_t padding_for(int width, std::size_t length) {
    return width > 0 && static_cast<std::size_t>(width) > length
               ? static_cast<std::size_t>(width) - length
               : 0;
}

// The digits of "%.Pf" of value when value * 10^P is an integer below 2^53
// exactly (as every single-precision value of the windows is at one or two
// decimals): then rounding it to an integer, ties to even as in the default
// rounding mode, is the correct rounding that printf and std::to_chars make,
// and the digits come from integer arithmetic. 0 when it does not apply.
std::size_t exact_fixed_digits(char* digits, int precision, double value) {
    static constexpr double scales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr std::uint64_t powers[] = {1,      10,      100,      1000,      10000,
                                               100000, 1000000, 10000000, 100000000, 1000000000};
    if (precision < 0 || precision > 9 || !std::isfinite(value)) {
        return 0;
    }
    const double scale = scales[precision];
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < 9007199254740992.0) || std::fma(value, scale, -scaled) != 0.0) {
        return 0;  // not exact: the product was rounded
    }
    const auto units = static_cast<std::uint64_t>(std::fabs(std::nearbyint(scaled)));
    const std::uint64_t whole = units / powers[precision];
    std::uint64_t fraction = units % powers[precision];
    char* at = digits;
    if (std::signbit(value)) {
        *at++ = '-';  // printf keeps the sign of a value that rounds to zero
    }
    at = std::to_chars(at, at + 24, whole).ptr;
    if (precision > 0) {
        *at++ = '.';
        for (int i = precision - 1; i >= 0; --i) {
            at[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        at += precision;
    }
    return static_cast<std::size_t>(at - digits);
}

}  // namespace

std::size_t decimal_text(char* out, std::size_t size, int value) {
    return zero_padded_text(out, size, 0, value);
}

std::size_t zero_padded_text(char* out, std::size_t size, int width, int value) {
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<std::size_t>(r.ptr - digits);
    return emit(out, size, digits, length, padding_for(width, length), '0');
}

std::size_t fixed_text(char* out, std::size_t size, int width, int precision, double value) {
    char digits[FIXED_CAPACITY];
    std::size_t length = exact_fixed_digits(digits, precision, value);
    if (length == 0) {
        const std::to_chars_result r =
            std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                          std::clamp(precision, 0, MAX_PRECISION));
        length = r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - digits) : 0;
    }
    return emit(out, size, digits, length, padding_for(width, length), ' ');
}
