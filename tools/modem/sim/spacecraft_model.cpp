// SPDX-License-Identifier: GPL-3.0-or-later
// The spacecraft's orbit-driven state and the inverse calibrations.
#include "sim/spacecraft_model.h"

#include "records/field_calibrations.h"

#include <cmath>
#include <numbers>

namespace {

// The eclipse lies on the far side of the orbit, mean anomaly 118 to 138,
// with a short penumbra ramp at either end.
constexpr double ECLIPSE_START = 118;
constexpr double ECLIPSE_END = 138;
constexpr double PENUMBRA = 2;

double sunlight(double ma) {
    if (ma < ECLIPSE_START - PENUMBRA || ma > ECLIPSE_END + PENUMBRA) {
        return 1;
    }
    if (ma < ECLIPSE_START) {
        return (ECLIPSE_START - ma) / PENUMBRA;
    }
    if (ma > ECLIPSE_END) {
        return (ma - ECLIPSE_END) / PENUMBRA;
    }
    return 0;
}

}  // namespace

spacecraft_state spacecraft_at(const hk_moment& at) {
    spacecraft_state s;
    const double two_pi = 2 * std::numbers::pi;
    s.seconds = at.day * 86400.0 + at.second_of_day;
    s.sun = sunlight(at.ma);
    // The structure is coldest just as it leaves the eclipse and warmest
    // half an orbit later.
    s.warmth = -std::cos(two_pi * (at.ma - ECLIPSE_END) / 256.0);
    // The spin slows a little over each day and is trimmed back overnight.
    s.spin_rpm = 19.6 + 0.4 * std::sin(two_pi * at.second_of_day / 86400.0);
    s.spin_phase = std::fmod(s.seconds * s.spin_rpm / 60.0, 1.0);
    // The sun angle follows the seasons slowly.
    s.sun_angle = 22 + 12 * std::sin(two_pi * at.day / 182.6);
    return s;
}

unsigned raw_voltage(double volts, double k) {
    return calibration::raw_of_voltage(volts, k);
}

unsigned raw_current(double milliamps, double k) {
    return calibration::raw_of_current(milliamps, k);
}

unsigned raw_temperature(double celsius) {
    return calibration::raw_of_temperature(celsius);
}
