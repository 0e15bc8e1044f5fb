// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated spacecraft: which block comes next, and its contents.
//
// The source keeps an on-board clock, orbit and mean anomaly that advance by
// the time the caller says has passed between blocks, an event counter that
// steps now and then, and a fixed rota of block types: mostly housekeeping,
// with the five text bulletins in turn between them and a whole-orbit data
// block every WOD_EVERY blocks. The seed chooses the sensor jitter and which
// channels the WOD blocks carry, so the same seed gives the same stream.
#pragma once

#include <cstdint>
#include <random>

#include "sim/housekeeping.h"
#include "sim/sim_block.h"

constexpr unsigned WOD_EVERY = 40;

struct source_options {
    std::uint32_t seed = 1;
    std::int64_t start_unix = 0;  // on-board clock at the start, seconds since 1970 UTC
    std::uint16_t start_orbit = 1200;
    std::uint8_t start_ma = 0;
    double orbit_seconds = 96 * 60;  // one orbit, 256 MA steps
};

struct telemetry_source {
    source_options options;
    hk_moment start;  // the on-board moment at the start
    hk_moment now;
    hk_moment last_event;
    double elapsed = 0;           // seconds since the start
    std::uint64_t blocks = 0;     // blocks made so far
    std::uint32_t bulletins = 0;  // text bulletins made so far
    double next_event_in = 0;     // seconds to the next on-board event
    std::mt19937 rng;
};

void start_source(telemetry_source& source, const source_options& options);

// Advances the clock by `elapsed_seconds` (the time since the previous
// block began) and makes the next block.
sim_block next_block(telemetry_source& source, double elapsed_seconds);
