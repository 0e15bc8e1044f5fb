// The channel table: its rows, the conversions' edge values and the lookup of
// a WOD channel number.
#include <gtest/gtest.h>

#include <cstring>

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
}

}  // namespace
