// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-orbit data (WOD) blocks: one channel sampled at a fixed interval of
// mean anomaly across (part of) an orbit, with a readable header and trailer.
//
// Layout: "Whole Orbit TLM" at bytes 2-16, the interval as three decimal
// characters at 37-39, the channel field at 59-62 (a blank and the channel
// number in three digits at 60-62), the samples from byte 64, a 13-character
// label at 455-467, the start orbit's low byte and start MA as hexadecimal
// pairs at 471-474 and the end orbit and MA the same way at 502-505.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/housekeeping.h"
#include "sim/sim_block.h"

// Samples end at byte 447, clear of the trailer.
constexpr std::size_t WOD_MAX_SAMPLES = 384;

struct wod_params {
    char type = 'W';  // not a text type: a WOD block is shown under "Raw" only
    unsigned channel = 28;
    unsigned interval = 4;  // MA steps between samples, 1 to 999
    std::uint16_t start_orbit = 1200;
    std::uint8_t start_ma = 0;
    // The end of the stretch; when absent it is start + samples × interval.
    std::optional<std::uint16_t> end_orbit;
    std::optional<std::uint8_t> end_ma;
    std::string label = "01/01/90 0000";  // 13 characters, padded or cut
    std::vector<std::uint8_t> samples;    // at most WOD_MAX_SAMPLES are stored
};

sim_block make_wod_block(const wod_params& params);

// The select-graph entry the viewer lists for this block ("WOD Ch%s [%s]").
std::string wod_list_entry(const sim_block& block);

// Samples of a housekeeping channel over a stretch: the channel's frame
// byte computed for each sampled moment, starting at `start`, for an orbit
// of `orbit_seconds`.
std::vector<std::uint8_t> wod_samples(unsigned channel, unsigned interval, std::size_t count,
                                      const hk_moment& start, double orbit_seconds = 96 * 60);
