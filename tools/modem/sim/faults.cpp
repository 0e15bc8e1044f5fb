// SPDX-License-Identifier: GPL-3.0-or-later
// Line faults: a flipped bit, a dropped byte, a burst of noise.
#include "sim/faults.h"

#include <algorithm>

namespace {

// The zero test must come first, as it also prevents a division by zero. With 3, blocks 3, 6 and 9
// are due.
bool due(unsigned every, std::uint64_t block_number) {
    return every != 0 && block_number % every == 0;
}

}  // namespace

// Restarts the block count and the generator, so the same seed, options and blocks repeat the same
// faults.
void start_faults(fault_state& state, const fault_options& options, std::uint32_t seed) {
    state = {};
    state.options = options;
    state.rng.seed(seed ^ 0x5EEDu);
}

faulted_wire apply_faults(fault_state& state, std::vector<std::uint8_t> wire) {
    faulted_wire out;
    const std::uint64_t n = ++state.block_number;
    if (due(state.options.flip_every, n) && wire.size() > 1) {
        // For 514 wire bytes, last is 511 and the position falls in 1 to 511, so the CRC bytes are
        // never flipped.
        const std::size_t last = std::min<std::size_t>(wire.size(), 512) - 1;
        const std::size_t at = 1 + state.rng() % last;
        wire[at] ^= static_cast<std::uint8_t>(1u << (state.rng() % 8));
        out.flipped = true;
    }
    // Runs after the flip, so one block can suffer both.
    if (due(state.options.drop_every, n) && !wire.empty()) {
        wire.erase(wire.begin() + static_cast<std::ptrdiff_t>(state.rng() % wire.size()));
        out.dropped = true;
    }
    if (due(state.options.noise_every, n)) {
        // Gives 4 to 63 bytes.
        const std::size_t length = 4 + state.rng() % 60;
        for (std::size_t i = 0; i < length; ++i) {
            out.noise.push_back(static_cast<std::uint8_t>(state.rng()));
        }
    }
    out.bytes = std::move(wire);
    return out;
}
