// SPDX-License-Identifier: GPL-3.0-or-later
// Housekeeping (Q) blocks with plausible, slowly changing engineering values.
//
// A housekeeping block holds two 128-byte frames with the same layout: the
// main frame at block bytes 384-511 (the spacecraft now) and the events frame
// at 256-383 (a snapshot taken at the last on-board event). Every value is a
// function of the moment (orbit, mean anomaly, on-board date and time), so
// consecutive blocks change smoothly: sunlight and eclipse follow the mean
// anomaly, temperatures lag behind them, the spacecraft spins about once
// every three seconds and its sun sensors and light sensors follow the spin.
#pragma once

#include <cstdint>

#include "sim/sim_block.h"

enum class hk_frame { main, events };

// Block offset of frame byte 0.
constexpr unsigned HK_MAIN_FRAME_OFFSET = 384;
constexpr unsigned HK_EVENTS_FRAME_OFFSET = 256;

struct hk_moment {
    std::uint16_t orbit = 1200;
    std::uint8_t ma = 0;               // mean anomaly, 256 steps an orbit
    std::uint16_t day = 0;             // on-board date: days since 1 January 1978
    std::uint32_t second_of_day = 0;   // 0 to 86399
    std::uint16_t event_count = 0;     // on-board events so far
    std::uint16_t command_number = 0;  // last command accepted, shown as "C%04u"
    // Non-zero: analogue readings jitter by a count or two, seeded by this
    // value, as real sensors do. Zero gives the smooth values alone.
    std::uint32_t noise = 0;
};

// A complete Q block: the text fields, the main frame for `now` and the
// events frame for `last_event` (the moment of the last event; its event
// count is also the block's "Event Block" count at bytes 382-383).
sim_block make_housekeeping_block(const hk_moment& now, const hk_moment& last_event);
// The same with the events frame taken at `now`.
sim_block make_housekeeping_block(const hk_moment& now);

// Frame byte n (0-127) of the chosen frame.
void set_frame_byte(sim_block& block, unsigned n, std::uint8_t value,
                    hk_frame frame = hk_frame::main);
std::uint8_t frame_byte(const sim_block& block, unsigned n, hk_frame frame = hk_frame::main);

// Fills one 128-byte frame for a moment (used by make_housekeeping_block).
void fill_housekeeping_frame(sim_block& block, hk_frame frame, const hk_moment& at);

// The moment `seconds` after `start` for an orbit of `orbit_seconds`: the
// time of day rolls into the date, and the mean anomaly and orbit number
// advance. Always counted from a fixed start, so no rounding accumulates.
hk_moment moment_after(const hk_moment& start, double seconds, double orbit_seconds);

// The on-board moment for a time in seconds since 1 January 1970 UTC.
void set_clock_from_unix(hk_moment& at, std::int64_t unix_seconds);
