// The channel table: its rows, the conversions' edge values and the lookup of
// a WOD channel number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "graph/wod_channels.h"

namespace {

struct conversion_case {
    const char* name;
    wod_conversion convert;
    std::int16_t raw;
    double expected;
    double tolerance;
};

TEST(channel_table, conversions_give_their_edge_values) {
    const conversion_case cases[] = {
        {"temperature 120", conv_temperature, 120, 0.0, 0.0},
        {"temperature 0", conv_temperature, 0, -70.175, 0.001},
        {"temperature 255", conv_temperature, 255, 78.947, 0.001},
        {"spin 0", conv_spin, 0, 141.54, 0.0001},
        {"spin 255", conv_spin, 255, -105.3, 0.0001},
        {"sun angle 0", conv_sun_angle, 0, 0.0, 0.0},
        {"sun angle 128", conv_sun_angle, 128, 60.004, 0.001},
        {"sun angle 255", conv_sun_angle, 255, 1.218, 0.001},
        {"rx agc 71", conv_rx_agc, 71, 0.0, 0.0},
        {"rx agc 0", conv_rx_agc, 0, 2.045, 0.001},
        {"tx power 255", conv_tx_power, 255, 0.570, 0.001},
        {"tx power 0", conv_tx_power, 0, 45.862, 0.001},
        {"battery clamp 5", conv_battery_voltage, 5, 0.0, 0.0},
        {"14 V clamp 10", conv_supply_14v, 10, 0.0, 0.0},
        {"bcr clamp 14", conv_bcr_current, 14, 0.0, 0.0},
        {"panel clamp 0", conv_panel_current, 0, 0.0, 0.0},
        {"battery 255", conv_battery_voltage, 255, 19.478, 0.001},
        {"aux battery 110", conv_aux_battery_voltage, 110, 7.85, 0.0001},
        {"bcr 255", conv_bcr_current, 255, 5824.8, 0.01},
        {"panel 115", conv_panel_current, 115, 485.4, 0.001},
        {"counts 200", conv_counts, 200, 200.0, 0.0},
    };
    for (const conversion_case& c : cases) {
        EXPECT_NEAR(c.convert(c.raw), c.expected, c.tolerance) << c.name;
    }
}

TEST(channel_table, conversions_round_double_results_to_single_precision) {
    EXPECT_EQ(conv_temperature(137), static_cast<float>((137.0 - 120.0) / 1.71));
    EXPECT_EQ(conv_spin(100), static_cast<float>(141.54 - 0.968 * 100.0));
    EXPECT_EQ(conv_tx_power(100), static_cast<float>((287.0 - 100.0) * (287.0 - 100.0) / 1796.0));
    // Exactly zero at the clamps, not a tiny negative.
    EXPECT_EQ(conv_bcr_current(14), 0.0f);
}

struct exact_case {
    const char* name;
    wod_conversion convert;
    std::int16_t raw;
    float expected;  // worked out by hand in double, then rounded to single precision
};

TEST(channel_table, conversions_give_exactly_the_single_precision_of_their_formula) {
    const exact_case cases[] = {
        {"counts 0", conv_counts, 0, 0.0f},
        {"counts 137", conv_counts, 137, 137.0f},
        {"counts 255", conv_counts, 255, 255.0f},
        {"battery 9", conv_battery_voltage, 9, 0.0f},
        {"battery 10", conv_battery_voltage, 10, 0.0f},
        {"battery 11", conv_battery_voltage, 11, 0x1.45a1cap-4f},
        {"battery 100", conv_battery_voltage, 100, 0x1.c9eb86p+2f},
        {"battery 137", conv_battery_voltage, 137, 0x1.431688p+3f},
        {"battery 200", conv_battery_voltage, 200, 0x1.e35c28p+3f},
        {"battery 255", conv_battery_voltage, 255, 0x1.37a3d8p+4f},
        {"aux battery 10", conv_aux_battery_voltage, 10, 0.0f},
        {"aux battery 11", conv_aux_battery_voltage, 11, 0x1.418938p-4f},
        {"aux battery 150", conv_aux_battery_voltage, 150, 0x1.5fae14p+3f},
        {"aux battery 255", conv_aux_battery_voltage, 255, 0x1.33b852p+4f},
        {"14 V 9", conv_supply_14v, 9, 0.0f},
        {"14 V 11", conv_supply_14v, 11, 0x1.119ce0p-4f},
        {"14 V 200", conv_supply_14v, 200, 0x1.9624dep+3f},
        {"14 V 255", conv_supply_14v, 255, 0x1.05db22p+4f},
        {"bcr 0", conv_bcr_current, 0, 0.0f},
        {"bcr 15", conv_bcr_current, 15, 0.0f},
        {"bcr 16", conv_bcr_current, 16, 0x1.8451ecp+4f},
        {"bcr 100", conv_bcr_current, 100, 0x1.01de66p+11f},
        {"bcr 200", conv_bcr_current, 200, 0x1.189f34p+12f},
        {"bcr 255", conv_bcr_current, 255, 0x1.6c0cccp+12f},
        {"tx power 0", conv_tx_power, 0, 0x1.6ee658p+5f},
        {"tx power 1", conv_tx_power, 1, 0x1.6c58f2p+5f},
        {"tx power 100", conv_tx_power, 100, 0x1.378720p+4f},
        {"tx power 200", conv_tx_power, 200, 0x1.0db82ap+2f},
        {"tx power 255", conv_tx_power, 255, 0x1.23eb7ap-1f},
        {"rx agc 0", conv_rx_agc, 0, 0x1.05c38ep+1f},
        {"rx agc 70", conv_rx_agc, 70, 0x1.a962c4p-12f},
        {"rx agc 71", conv_rx_agc, 71, 0.0f},
        {"rx agc 72", conv_rx_agc, 72, 0x1.a962c4p-12f},
        {"rx agc 200", conv_rx_agc, 200, 0x1.b00ef4p+2f},
        {"rx agc 255", conv_rx_agc, 255, 0x1.b7828cp+3f},
        {"panel 14", conv_panel_current, 14, 0.0f},
        {"panel 15", conv_panel_current, 15, 0.0f},
        {"panel 16", conv_panel_current, 16, 0x1.36a7f0p+2f},
        {"panel 115", conv_panel_current, 115, 0x1.e56666p+8f},
        {"panel 255", conv_panel_current, 255, 0x1.233d70p+10f},
        {"sun angle 0", conv_sun_angle, 0, 0.0f},
        {"sun angle 1", conv_sun_angle, 1, 0x1.37ba6cp+0f},
        {"sun angle 64", conv_sun_angle, 64, 0x1.962bd2p+5f},
        {"sun angle 128", conv_sun_angle, 128, 0x1.e00790p+5f},
        {"sun angle 192", conv_sun_angle, 192, 0x1.962bd2p+5f},
        {"sun angle 255", conv_sun_angle, 255, 0x1.37ba6ap+0f},
        {"spin 0", conv_spin, 0, 0x1.1b147ap+7f},
        {"spin 1", conv_spin, 1, 0x1.1924dep+7f},
        {"spin 100", conv_spin, 100, 0x1.65eb86p+5f},
        {"spin 146", conv_spin, 146, 0x1.b22d0ep-3f},
        {"spin 147", conv_spin, 147, -0x1.83126ep-1f},
        {"spin 255", conv_spin, 255, -0x1.a53334p+6f},
        {"temperature 0", conv_temperature, 0, -0x1.18b3a6p+6f},
        {"temperature 1", conv_temperature, 1, -0x1.165cd2p+6f},
        {"temperature 119", conv_temperature, 119, -0x1.2b6a4ap-1f},
        {"temperature 120", conv_temperature, 120, 0.0f},
        {"temperature 121", conv_temperature, 121, 0x1.2b6a4ap-1f},
        {"temperature 137", conv_temperature, 137, 0x1.3e20f0p+3f},
        {"temperature 255", conv_temperature, 255, 0x1.3bca1ap+6f},
    };
    for (const exact_case& c : cases) {
        const float value = c.convert(c.raw);
        EXPECT_EQ(value, c.expected) << c.name;
        // A clamp gives a positive zero, not a negative one.
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.name;
    }
}

TEST(channel_table, every_row_is_as_the_table_gives_it) {
    const wod_channel expected[] = {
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
    ASSERT_EQ(std::size(expected), WOD_CHANNEL_COUNT);
    for (std::size_t row = 0; row < WOD_CHANNEL_COUNT; ++row) {
        const wod_channel& got = wod_channels[row];
        const wod_channel& want = expected[row];
        EXPECT_EQ(got.channel, want.channel) << row;
        EXPECT_STREQ(got.name, want.name) << row;
        EXPECT_STREQ(got.unit, want.unit) << row;
        EXPECT_EQ(got.max, want.max) << row;
        EXPECT_EQ(got.min, want.min) << row;
        EXPECT_EQ(got.convert, want.convert) << row << " " << want.name;
    }
}

TEST(channel_table, rows_are_those_of_the_table) {
    ASSERT_EQ(WOD_CHANNEL_COUNT, 43u);
    EXPECT_STREQ(wod_channels[0].name, "WOD");
    EXPECT_STREQ(wod_channels[0].unit, "Counts");
    EXPECT_EQ(wod_channels[0].channel, 255);
    EXPECT_STREQ(wod_channels[1].name, "Battery Volt");
    EXPECT_STREQ(wod_channels[15].name, "Sun Angle");
    EXPECT_EQ(wod_channels[15].min, -45);
    EXPECT_EQ(wod_channels[15].max, 45);
    EXPECT_EQ(wod_channels[4].max, 5000);
    EXPECT_EQ(wod_channels[18].convert, conv_spin);
    EXPECT_STREQ(wod_channels[42].name, "Temp - IHU");
    EXPECT_EQ(wod_channels[42].channel, 10);
    for (std::size_t row = 0; row < WOD_CHANNEL_COUNT; ++row) {
        EXPECT_LE(std::strlen(wod_channels[row].name), 12u) << row;
        EXPECT_LE(std::strlen(wod_channels[row].unit), 8u) << row;
        EXPECT_GT(wod_channels[row].max, wod_channels[row].min) << row;
        EXPECT_NE(wod_channels[row].convert, nullptr) << row;
    }
    for (std::size_t row = 19; row <= 42; ++row) {
        EXPECT_EQ(wod_channels[row].convert, conv_temperature) << row;
        EXPECT_STREQ(wod_channels[row].unit, "deg C") << row;
    }
}

TEST(channel_table, lookup_takes_the_lowest_row_and_falls_back_to_row_0) {
    EXPECT_EQ(lookup_channel_row(4), 1);    // never row 5
    EXPECT_EQ(lookup_channel_row(72), 14);  // never row 15
    EXPECT_EQ(lookup_channel_row(28), 18);
    EXPECT_EQ(lookup_channel_row(10), 42);
    EXPECT_EQ(lookup_channel_row(0), 0);
    EXPECT_EQ(lookup_channel_row(99), 0);
    EXPECT_EQ(lookup_channel_row(255), 0);
    // Every listed row is found through its channel, or through a lower row
    // of the same channel; numbers beyond the table fall back to row 0.
    for (std::uint16_t row = 1; row < WOD_CHANNEL_COUNT; ++row) {
        const std::uint16_t found = lookup_channel_row(wod_channels[row].channel);
        EXPECT_EQ(wod_channels[found].channel, wod_channels[row].channel) << row;
        EXPECT_EQ(found == row, row != 5 && row != 15) << row;
    }
    for (unsigned channel : {1u, 3u, 73u, 128u, 256u, 260u, 999u}) {
        EXPECT_EQ(lookup_channel_row(channel), 0) << channel;
    }
}

}  // namespace
