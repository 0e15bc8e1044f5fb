// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/frame_fields.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "common/number_text.h"

namespace {

constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Each formatter first asks whether the field's raw bytes are those it was
// made from: most of a block's fields change slowly, and an unchanged field
// costs no formatting, comparing or copying.
void frame_decoder::put_int(std::size_t slot, int value, raw_bytes raw) {
    const auto shown = static_cast<std::int16_t>(value);
    if (keep(slot, shown, raw)) {
        return;
    }
    put(slot, {text_, decimal_text(text_, sizeof text_, shown)}, shown, raw);
}

void frame_decoder::put_two_digits(std::size_t slot, int value, raw_bytes raw) {
    if (keep(slot, value, raw)) {
        return;
    }
    put(slot, {text_, zero_padded_text(text_, sizeof text_, 2, value)}, value, raw);
}

void frame_decoder::put_float(std::size_t slot, fixed_format format, float value, raw_bytes raw) {
    const auto wide = static_cast<double>(value);
    if (keep(slot, wide, raw)) {
        return;
    }
    put(slot, {text_, fixed_text(text_, sizeof text_, format.width, format.precision, wide)}, wide,
        raw);
}

void frame_decoder::put_discrete(std::size_t slot, std::string_view text, raw_bytes raw) {
    put(slot, text, NO_VALUE, raw);
}

void frame_decoder::put_number_text(std::size_t slot, std::string_view text, double value,
                                    raw_bytes raw) {
    put(slot, text, value, raw);
}

void frame_decoder::put_block_text(std::size_t slot, int offset, int max_length) {
    const std::uint8_t* from = block_ + offset;
    int length = 0;
    while (length < max_length && from[length] != 0) {
        ++length;
    }
    const auto size = static_cast<std::size_t>(length);
    record_.fields[slot].set({reinterpret_cast<const char*>(from), size}, NO_VALUE, {from, size});
}
