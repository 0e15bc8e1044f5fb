#include "common/number_text.h"

#include <algorithm>
#include <charconv>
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
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                      std::clamp(precision, 0, MAX_PRECISION));
    const auto length = r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - digits) : 0;
    return emit(out, size, digits, length, padding_for(width, length), ' ');
}
