// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions from a channel's raw byte to engineering units: the field
// calibrations (records/field_calibrations.h) the windows use too. The graph
// shows a voltage below its sensor's zero point as 0; the sun angle channel
// takes the one sensor's reading as the difference.
#include "graph/wod_channels.h"
#include "records/field_calibrations.h"

using namespace calibration;

float conv_counts(std::int16_t raw) {
    return static_cast<float>(raw);
}

float conv_battery_voltage(std::int16_t raw) {
    return clamped_voltage(raw, BATTERY_VOLTS);
}

float conv_aux_battery_voltage(std::int16_t raw) {
    return clamped_voltage(raw, AUX_BATTERY_VOLTS);
}

float conv_supply_14v(std::int16_t raw) {
    return clamped_voltage(raw, SUPPLY_14V_VOLTS);
}

float conv_bcr_current(std::int16_t raw) {
    return current_ma(raw, LARGE_CURRENT);
}

float conv_tx_power(std::int16_t raw) {
    return square_law_value(raw, B_TX_POWER);
}

float conv_rx_agc(std::int16_t raw) {
    return square_law_value(raw, B_RX_AGC);
}

float conv_panel_current(std::int16_t raw) {
    return current_ma(raw, SMALL_CURRENT);
}

float conv_sun_angle(std::int16_t raw) {
    return sun_angle_deg(raw);
}

float conv_spin(std::int16_t raw) {
    return spin_rpm(raw);
}

float conv_temperature(std::int16_t raw) {
    return temperature_c(raw);
}
