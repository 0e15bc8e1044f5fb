// SPDX-License-Identifier: GPL-3.0-or-later
// The channel table: the 42 channels the graph can plot, plus the fallback row
// 0 for WOD data of a channel that no row carries. Read-only data.
//
// A channel's raw value is a byte: in a housekeeping block the byte at
// 384 + channel, in a WOD block the sample bytes. Each conversion works in
// double precision and rounds to single precision on return.
#pragma once

#include <cstddef>
#include <cstdint>

using wod_conversion = float (*)(std::int16_t raw);

struct wod_channel {
    std::uint16_t channel;
    char name[13];
    char unit[9];
    std::int16_t max;
    std::int16_t min;
    wod_conversion convert;
};

inline constexpr std::size_t WOD_CHANNEL_COUNT = 43;
extern const wod_channel wod_channels[WOD_CHANNEL_COUNT];

// The lowest row whose channel equals `channel`, or row 0 when none does.
std::uint16_t lookup_channel_row(unsigned channel);

float conv_counts(std::int16_t raw);
float conv_battery_voltage(std::int16_t raw);
float conv_aux_battery_voltage(std::int16_t raw);
float conv_supply_14v(std::int16_t raw);
float conv_bcr_current(std::int16_t raw);
float conv_tx_power(std::int16_t raw);
float conv_rx_agc(std::int16_t raw);
float conv_panel_current(std::int16_t raw);
float conv_sun_angle(std::int16_t raw);
float conv_spin(std::int16_t raw);
float conv_temperature(std::int16_t raw);
