// SPDX-License-Identifier: GPL-3.0-or-later
// Line faults injected into the wire form, each in one block of N (the
// N-th, 2N-th, ... block): a flipped bit, a dropped byte, or a burst of line
// noise after the block. Zero switches a fault off.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

struct fault_options {
    unsigned flip_every = 0;
    unsigned drop_every = 0;
    unsigned noise_every = 0;
};

struct fault_state {
    fault_options options;
    std::uint64_t block_number = 0;  // blocks seen so far
    std::mt19937 rng;
};

struct faulted_wire {
    std::vector<std::uint8_t> bytes;  // the block as sent
    std::vector<std::uint8_t> noise;  // sent after the block, before the pause
    bool flipped = false;
    bool dropped = false;
};

void start_faults(fault_state& state, const fault_options& options, std::uint32_t seed);

// Applies the faults due for the next block. The bit flipped lies in bytes
// 1-511, so the type letter survives; the byte dropped may be any byte.
// A noise burst is shorter than a block, so the viewer's drop timer
// discards it in the pause that follows.
faulted_wire apply_faults(fault_state& state, std::vector<std::uint8_t> wire);
