// SPDX-License-Identifier: GPL-3.0-or-later
// The channel table, row by row. Rows 1 and 5 share channel 4 and rows 14 and
// 15 share channel 72; a lookup by channel number finds the lower row.
#include "graph/wod_channels.h"

// Ties each channel number to its name, unit, plot limits and conversion function, and finds a row
// by channel number. The lookup scans from row 0 upwards and stops at the first match, so the
// order of the rows is part of the behaviour: row 0 must stay the fallback, and of two rows with
// one channel only the lower is found by number. Each row gives max before min, as the sun angle's
// 45, -45 shows. The limits are in converted units, since 5000 could not be a raw byte. Names have
// room for 12 characters and units for 8, plus the terminator.
const wod_channel wod_channels[WOD_CHANNEL_COUNT] = {
    {255, "WOD", "Counts", 255, 0, conv_counts},
    {4, "Battery Volt", "Volts", 15, 0, conv_battery_voltage},
    {56, "A Bat Volts", "Volts", 15, 0, conv_aux_battery_voltage},
    {44, "14v ST (Tpr)", "Volts", 16, 0, conv_supply_14v},
    {23, "BCR O/P I", "[ma]", 5000, 0, conv_bcr_current},
    {4, "BCR O/P V", "Volts", 15, 0, conv_battery_voltage},
    {32, "B Tx Power", "Watts", 20, 0, conv_tx_power},
    {36, "B RX AGC", "dB", 10, 0, conv_rx_agc},
    {51, "I - Panel 1", "[ma]", 1000, 0, conv_panel_current},
    {47, "I - Panel 2", "[ma]", 1000, 0, conv_panel_current},
    {43, "I - Panel 3", "[ma]", 1000, 0, conv_panel_current},
    {39, "I - Panel 4", "[ma]", 1000, 0, conv_panel_current},
    {35, "I - Panel 5", "[ma]", 1000, 0, conv_panel_current},
    {31, "I - Panel 6", "[ma]", 1000, 0, conv_panel_current},
    {72, "Sun Sensor 2", "Counts", 255, 0, conv_counts},
    {72, "Sun Angle", "Degrees", 45, -45, conv_sun_angle},
    {24, "LS [Motor]", "Counts", 255, 0, conv_counts},
    {20, "LS [Antenna]", "Counts", 255, 0, conv_counts},
    {28, "Spin", "RPM", 60, 0, conv_spin},
    {34, "Temp - Pan 1", "deg C", 25, 0, conv_temperature},
    {38, "Temp - Pan 3", "deg C", 25, 0, conv_temperature},
    {42, "Temp - Pan 5", "deg C", 25, 0, conv_temperature},
    {46, "Temp - Top", "deg C", 25, 0, conv_temperature},
    {50, "Temp - Bot", "deg C", 25, 0, conv_temperature},
    {53, "Temp - Wall1", "deg C", 25, 0, conv_temperature},
    {49, "Temp - Wall2", "deg C", 25, 0, conv_temperature},
    {62, "Temp - Nut 3", "deg C", 25, 0, conv_temperature},
    {33, "Temp - He", "deg C", 25, 0, conv_temperature},
    {54, "Temp - N2O4", "deg C", 25, 0, conv_temperature},
    {61, "Temp - UDMH", "deg C", 25, 0, conv_temperature},
    {6, "Temp - B TX", "deg C", 25, 0, conv_temperature},
    {2, "Temp - B Rx", "deg C", 25, 0, conv_temperature},
    {14, "Temp - BCR", "deg C", 25, 0, conv_temperature},
    {30, "Temp - M Bat", "deg C", 25, 0, conv_temperature},
    {22, "Temp - ABat1", "deg C", 25, 0, conv_temperature},
    {26, "Temp - ABat2", "deg C", 25, 0, conv_temperature},
    {37, "Temp - L Tx", "deg C", 25, 0, conv_temperature},
    {41, "Temp - L Rx", "deg C", 25, 0, conv_temperature},
    {57, "Temp - S Tx", "deg C", 25, 0, conv_temperature},
    {58, "Temp - SERI", "deg C", 25, 0, conv_temperature},
    {45, "Temp - RUDAK", "deg C", 25, 0, conv_temperature},
    {18, "Temp - SEU", "deg C", 25, 0, conv_temperature},
    {10, "Temp - IHU", "deg C", 25, 0, conv_temperature},
};

// Channel 72 gives row 14, so row 15 can be reached only by its index; in the same way channel 4
// gives row 1 and not row 5. A row dropped without lowering WOD_CHANNEL_COUNT would leave a
// zero-filled last row, which would match channel 0 and carry a null convert.
std::uint16_t lookup_channel_row(unsigned channel) {
    for (std::uint16_t row = 0; row < WOD_CHANNEL_COUNT; ++row) {
        if (wod_channels[row].channel == channel) {
            return row;
        }
    }
    // Row 0 is also the match for channel 255, so a caller cannot tell from the result whether the
    // channel was found.
    return 0;
}
