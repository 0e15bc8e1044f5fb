// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/field_calibrations.h"

#include <algorithm>
#include <cmath>

namespace calibration {

namespace {

float single(double value) {
    return static_cast<float>(value);
}

unsigned clamp_raw(double raw) {
    return static_cast<unsigned>(std::clamp(std::lround(raw), 0L, 255L));
}

}  // namespace

float current_ma(int r, double scale) {
    return single(std::max(0.0, (r - CURRENT_ZERO) * scale));
}

float voltage(int r, double scale) {
    return single((r - VOLTAGE_ZERO) * scale);
}

float clamped_voltage(int r, double scale) {
    return single(std::max(0.0, (r - VOLTAGE_ZERO) * scale));
}

float temperature_c(int r) {
    return single((r - TEMPERATURE_ZERO) / COUNTS_PER_DEGREE);
}

float square_law_value(int r, const square_law& law) {
    const double difference = r - law.offset;
    return single(difference * difference / law.divisor);
}

float sun_angle_deg(int difference) {
    const double x = difference * SUN_SENSOR_PI / 256;
    return single(std::atan(SUN_SENSOR_GAIN * std::sin(x)) * DEGREES_PER_RADIAN);
}

int illumination_percent(float sun_angle) {
    return static_cast<int>(std::fabs(std::cos(sun_angle * 0.017453292522222223)) * 100);
}

float spin_rpm(int r) {
    return single(SPIN_AT_ZERO - RPM_PER_COUNT * r);
}

float bcr_set_in(int s) {
    return single(s * 0.1 + 29.1);
}

float bcr_set_out(int s) {
    return single(s * 0.02 + 14.98);
}

float power_w(float milliamps, float volts) {
    return single(static_cast<double>(milliamps) * volts / 1000);
}

float panel_power_w(float milliamps, float volts) {
    return single(static_cast<double>(milliamps) * (static_cast<double>(volts) / 1000.0));
}

float battery_net_ma(float bcr_out, float supply_14v, float ihu, float s_liu) {
    return single(static_cast<double>(bcr_out) - supply_14v - ihu - s_liu);
}

unsigned raw_of_current(double milliamps, double scale) {
    return clamp_raw(CURRENT_ZERO + milliamps / scale);
}

unsigned raw_of_voltage(double volts, double scale) {
    return clamp_raw(VOLTAGE_ZERO + volts / scale);
}

unsigned raw_of_temperature(double celsius) {
    return clamp_raw(TEMPERATURE_ZERO + COUNTS_PER_DEGREE * celsius);
}

unsigned raw_of_spin(double rpm) {
    return clamp_raw((SPIN_AT_ZERO - rpm) / RPM_PER_COUNT);
}

int sun_sensor_difference_of(double degrees) {
    const double x = std::asin(std::tan(degrees / DEGREES_PER_RADIAN) / SUN_SENSOR_GAIN);
    return static_cast<int>(std::lround(x * 256 / SUN_SENSOR_PI));
}

}  // namespace calibration
