// SPDX-License-Identifier: GPL-3.0-or-later
// The physical state of the simulated spacecraft at one moment, from which
// the housekeeping frame bytes are computed: how much sun it sees, how warm
// its structure is, where it is in its spin and where the sun lies.
#pragma once

#include "sim/housekeeping.h"

struct spacecraft_state {
    double sun = 1;         // 1 in full sunlight, 0 in eclipse, a ramp between
    double warmth = 0;      // -1 coldest (just after eclipse) to +1 warmest
    double spin_phase = 0;  // 0 to 1 within the current revolution
    double spin_rpm = 19.6;
    double sun_angle = 20;  // degrees between the spin axis normal and the sun
    double seconds = 0;     // on-board seconds since 1 January 1978
};

spacecraft_state spacecraft_at(const hk_moment& at);

// Inverse calibrations: the raw byte that the viewer turns back into the
// engineering value (clamped to 0-255).
unsigned raw_voltage(double volts, double k);
unsigned raw_current(double milliamps, double k);
unsigned raw_temperature(double celsius);
