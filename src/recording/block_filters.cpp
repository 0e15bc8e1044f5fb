#include "recording/block_filters.h"

#include "common/block.h"
#include "recording/recording_state.h"

namespace {

struct letter_filter {
    std::uint8_t letter;
    std::uint16_t bit;
};

// The six type letters that the filters can exclude; any other type passes.
constexpr letter_filter letter_filters[] = {
    {'K', FILTER_K}, {'L', FILTER_L}, {'M', FILTER_M},
    {'N', FILTER_N}, {'Q', FILTER_Q}, {'Y', FILTER_Y},
};

}  // namespace

bool block_passes_filter(const std::uint8_t* block) {
    if (block_failed(block) && (recording.filter_flags & FILTER_ANY_CRC) == 0) {
        return false;
    }
    const std::uint8_t type = block[0] & 0x7F;
    for (const letter_filter& f : letter_filters) {
        if (f.letter == type) {
            return (recording.filter_flags & f.bit) != 0;
        }
    }
    return true;
}
