// SPDX-License-Identifier: GPL-3.0-or-later
// The calibrations of the housekeeping channels: how a raw frame byte becomes
// an engineering value. The one home of every formula and constant, used by
// the decoders (the windows and the record), the graph's channel table and
// the simulated spacecraft (which inverts them to make its bytes).
//
// Each works in double and returns single precision, as the windows have
// always shown these values; the arithmetic is kept in the order it was
// first written, because a reordered formula can differ in the last bit.
#pragma once

#include <algorithm>
#include <cstdint>

namespace calibration {

// Inline where a decoder runs them for every field of every block.
inline float single(double value) {
    return static_cast<float>(value);
}

// Currents: (r - 15) * scale mA, 0 below the zero point. Three scales in the
// ratio 1 : 2.5 : 5.
inline constexpr double CURRENT_ZERO = 15;
inline constexpr double SMALL_CURRENT = 4.854;    // IHU, S+LIU, the solar panels
inline constexpr double MEDIUM_CURRENT = 12.135;  // BCR input
inline constexpr double LARGE_CURRENT = 24.27;    // BCR output, 14 V supply
inline float current_ma(int r, double scale) {
    return single(std::max(0.0, (r - CURRENT_ZERO) * scale));
}

// Voltages: (r - 10) * scale V. The windows show a reading below the zero
// point as the negative value it gives; the graph clamps it at 0.
inline constexpr double VOLTAGE_ZERO = 10;
inline constexpr double BCR_IN_VOLTS = 0.167;
inline constexpr double BATTERY_VOLTS = 0.0795;  // the BCR output is the battery
inline constexpr double SUPPLY_14V_VOLTS = 0.0668;
inline constexpr double IHU_10V_VOLTS = 0.0532;
inline constexpr double SUPPLY_9V_B_VOLTS = 0.054;
inline constexpr double SUPPLY_9V_L_VOLTS = 0.0454;
inline constexpr double AUX_BATTERY_VOLTS = 0.0785;
inline float voltage(int r, double scale) {
    return single((r - VOLTAGE_ZERO) * scale);
}
inline float clamped_voltage(int r, double scale) {
    return single(std::max(0.0, (r - VOLTAGE_ZERO) * scale));
}

// Temperatures: (r - 120) / 1.71 degrees Celsius.
inline constexpr double TEMPERATURE_ZERO = 120;
inline constexpr double COUNTS_PER_DEGREE = 1.71;
inline float temperature_c(int r) {
    return single((r - TEMPERATURE_ZERO) / COUNTS_PER_DEGREE);
}

// A transmit power or a receiver AGC: (r - offset)^2 / divisor.
struct square_law {
    int offset;
    double divisor;
};
inline constexpr square_law L_TX_POWER = {261, 724};  // W
inline constexpr square_law L_RX_AGC = {75, 1125};    // dB
inline constexpr square_law B_TX_POWER = {287, 1796};
inline constexpr square_law B_RX_AGC = {71, 2465};
inline float square_law_value(int r, const square_law& law) {
    const double difference = r - law.offset;
    return single(difference * difference / law.divisor);
}

// The sun angle from the difference of the two sun sensors' signed
// readings (SS 2 - SS 1), degrees: atan(1.732 sin(d pi / 256)) * 57.3.
inline constexpr double SUN_SENSOR_PI = 3.141592654;  // pi as the sensor's calibration writes it
inline constexpr double SUN_SENSOR_GAIN = 1.732;
inline constexpr double DEGREES_PER_RADIAN = 57.3;
float sun_angle_deg(int difference);
// The share of the spin axis normal lit at that angle, percent, truncated.
int illumination_percent(float sun_angle);

// Spin: 141.54 - 0.968 r revolutions a minute.
inline constexpr double SPIN_AT_ZERO = 141.54;
inline constexpr double RPM_PER_COUNT = 0.968;
inline float spin_rpm(int r) {
    return single(SPIN_AT_ZERO - RPM_PER_COUNT * r);
}

// The BCR set points from their signed bytes: 29.1 + 0.1 s V in, 14.98 +
// 0.02 s V out.
inline float bcr_set_in(int s) {
    return single(s * 0.1 + 29.1);
}
inline float bcr_set_out(int s) {
    return single(s * 0.02 + 14.98);
}

// Power in W of a current in mA at a voltage. "Panels" (BCR input) was
// defined as I * (V / 1000), the others as I * V / 1000, which can differ in
// the last bit.
inline float power_w(float milliamps, float volts) {
    return single(static_cast<double>(milliamps) * volts / 1000);
}
inline float panel_power_w(float milliamps, float volts) {
    return single(static_cast<double>(milliamps) * (static_cast<double>(volts) / 1000.0));
}

// What the BCR output leaves for the battery after the main consumers, mA
// (negative when they draw more).
inline float battery_net_ma(float bcr_out, float supply_14v, float ihu, float s_liu) {
    return single(static_cast<double>(bcr_out) - supply_14v - ihu - s_liu);
}

// The inverses, for the simulated spacecraft: the raw byte (clamped to
// 0-255) that the calibration turns back into about that value.
unsigned raw_of_current(double milliamps, double scale);
unsigned raw_of_voltage(double volts, double scale);
unsigned raw_of_temperature(double celsius);
unsigned raw_of_spin(double rpm);
// The sun sensor difference (SS 2 - SS 1) that gives about that angle.
int sun_sensor_difference_of(double degrees);

}  // namespace calibration
