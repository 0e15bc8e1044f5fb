// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/block_filters.h"

#include "common/block.h"
#include "recording/recording_state.h"

bool block_passes_filter(const std::uint8_t* block) {
    if (block_failed(block) && (recording.filter_flags & FILTER_ANY_CRC) == 0) {
        return false;
    }
    // The known types can be excluded; any other type passes.
    const block_type* type = find_block_type(block[0] & 0x7F);
    return type == nullptr || (recording.filter_flags & type->filter_bit) != 0;
}
