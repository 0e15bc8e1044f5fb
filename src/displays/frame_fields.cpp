// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/frame_fields.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "common/number_text.h"

namespace {

// NaN compares unequal even to itself, so a reader must test for it with isnan, not with ==.
constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Goes straight to put, without the kept texts that put_number consults.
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
    // The length is tested first, so no byte beyond max_length is read. A zero first byte gives an
    // empty text.
    while (length < max_length && from[length] != 0) {
        ++length;
    }
    const auto size = static_cast<std::size_t>(length);
    record_.fields[slot].set({reinterpret_cast<const char*>(from), size}, NO_VALUE, {from, size});
    record_.note_written(slot);
}
