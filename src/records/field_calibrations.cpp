// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/field_calibrations.h"

#include <algorithm>
#include <cmath>

namespace calibration {

namespace {

// Rounds before limiting to a byte, so an off-scale value becomes 0 or 255 instead of wrapping.
unsigned clamp_raw(double raw) {
    return static_cast<unsigned>(std::clamp(std::lround(raw), 0L, 255L));
}

}  // namespace

float sun_angle_deg(int difference) {
    const double x = difference * SUN_SENSOR_PI / 256;
    return single(std::atan(SUN_SENSOR_GAIN * std::sin(x)) * DEGREES_PER_RADIAN);
}

int illumination_percent(float sun_angle) {
    // The factor turns degrees into radians, and the cast truncates: at 60 degrees the product
    // falls just short of 50 and gives 49.
    return static_cast<int>(std::fabs(std::cos(sun_angle * 0.017453292522222223)) * 100);
}

unsigned raw_of_current(double milliamps, double scale) {
    return clamp_raw(CURRENT_ZERO + milliamps / scale);
}

unsigned raw_of_voltage(double volts, double scale) {
    return clamp_raw(VOLTAGE_ZERO + volts / scale);
}

unsigned raw_of_temperature(double celsius) {
    // 20 degrees gives 154.2, so 154, which temperature_c reads back as about 19.88.
    return clamp_raw(TEMPERATURE_ZERO + COUNTS_PER_DEGREE * celsius);
}

unsigned raw_of_spin(double rpm) {
    return clamp_raw((SPIN_AT_ZERO - rpm) / RPM_PER_COUNT);
}

// Undoes sun_angle_deg from the outside in. asin needs an argument within 1, so the angle must
// stay within about 60 degrees either way.
int sun_sensor_difference_of(double degrees) {
    const double x = std::asin(std::tan(degrees / DEGREES_PER_RADIAN) / SUN_SENSOR_GAIN);
    return static_cast<int>(std::lround(x * 256 / SUN_SENSOR_PI));
}

}  // namespace calibration
