// Conversions from a channel's raw byte to engineering units. Each computes in
// double and returns single precision, as every other calibrated value does.
#include <cmath>

#include "graph/wod_channels.h"

namespace {

// A linear calibration that reads 0 where the sensor is below its offset.
double clamped_linear(std::int16_t raw, double offset, double scale) {
    const double value = (static_cast<double>(raw) - offset) * scale;
    return value < 0.0 ? 0.0 : value;
}

}  // namespace

float conv_counts(std::int16_t raw) {
    return static_cast<float>(raw);
}

float conv_battery_voltage(std::int16_t raw) {
    return static_cast<float>(clamped_linear(raw, 10.0, 0.0795));
}

float conv_aux_battery_voltage(std::int16_t raw) {
    return static_cast<float>(clamped_linear(raw, 10.0, 0.0785));
}

float conv_supply_14v(std::int16_t raw) {
    return static_cast<float>(clamped_linear(raw, 10.0, 0.0668));
}

float conv_bcr_current(std::int16_t raw) {
    return static_cast<float>(clamped_linear(raw, 15.0, 24.27));
}

float conv_tx_power(std::int16_t raw) {
    return static_cast<float>(std::pow(287.0 - static_cast<double>(raw), 2.0) / 1796.0);
}

float conv_rx_agc(std::int16_t raw) {
    return static_cast<float>(std::pow(static_cast<double>(raw) - 71.0, 2.0) / 2465.0);
}

float conv_panel_current(std::int16_t raw) {
    return static_cast<float>(clamped_linear(raw, 15.0, 4.854));
}

float conv_sun_angle(std::int16_t raw) {
    const double r = static_cast<double>(raw);
    return static_cast<float>(57.3 * std::atan(1.732 * std::sin(3.141592654 * r / 256.0)));
}

float conv_spin(std::int16_t raw) {
    return static_cast<float>(141.54 - 0.968 * static_cast<double>(raw));
}

float conv_temperature(std::int16_t raw) {
    return static_cast<float>((static_cast<double>(raw) - 120.0) / 1.71);
}
