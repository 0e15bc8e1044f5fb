// SPDX-License-Identifier: GPL-3.0-or-later
// The channel table: its rows, the conversions' edge values and the lookup of
// a WOD channel number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include "graph/wod_channels.h"

namespace {

// Pins the raw-to-value conversions of the graph channels, the table rows that use them and the
// way from a channel number to its row. The conversions are first called directly, once against
// decimals with a tolerance and once against exact single-precision values. They are then reached
// by name through wod_channels, which ties each row to its conversion. The last tests check text
// widths, ranges and the lookup. The tests share only constant tables, so their order does not
// matter.
struct conversion_case {
    const char* name;
    wod_conversion convert;
    std::int16_t raw;
    double expected;
    // The largest absolute difference accepted; 0.0 asks for equality and is used where the result
    // is a whole count or an exact zero.
    double tolerance;
};

TEST(channel_table, conversions_give_their_edge_values) {
    // The clamp rows use raw values below the zero point: 5 on the battery would be (5 - 10) *
    // 0.0795 = -0.3975 V, and 0 is expected. Sun angle 255 is near 0 again because the curve rises
    // to its top at 128 and falls back.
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

// The expected values are computed in double and rounded once at the end. Doing the steps in float
// would round several times and could change the last bit, which EXPECT_EQ does not forgive.
TEST(channel_table, conversions_round_double_results_to_single_precision) {
    EXPECT_EQ(conv_temperature(137), static_cast<float>((137.0 - 120.0) / 1.71));
    EXPECT_EQ(conv_spin(100), static_cast<float>(141.54 - 0.968 * 100.0));
    EXPECT_EQ(conv_tx_power(100), static_cast<float>((287.0 - 100.0) * (287.0 - 100.0) / 1796.0));
    // Exactly zero at the clamps, not a tiny negative.
    EXPECT_EQ(conv_bcr_current(14), 0.0f);
}

// Has no tolerance field, unlike conversion_case: the result must equal the expected float
// exactly.
struct exact_case {
    const char* name;
    wod_conversion convert;
    std::int16_t raw;
    float expected;  // worked out by hand in double, then rounded to single precision
};

TEST(channel_table, conversions_give_exactly_the_single_precision_of_their_formula) {
    // Hexadecimal literals name a float without decimal rounding: 0x1.45a1cap-4f is 1.272 / 16 =
    // 0.0795, one battery step above raw 10. Many rows sit beside a turning point: bcr 15 is still
    // 0 while 16 gives 24.27, and spin changes sign between 146 (0.212) and 147 (-0.756). Sun
    // angle 1 and 255 mirror each other on paper but differ in the last float bit, so do not copy
    // one value to the other.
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
        // One float holds the result for both checks, so the value and its sign come from the same
        // call.
        const float value = c.convert(c.raw);
        // This check alone would let -0.0 pass, since it compares equal to 0.0; the sign check
        // below closes that gap.
        EXPECT_EQ(value, c.expected) << c.name;
        // A clamp gives a positive zero, not a negative one.
        EXPECT_EQ(std::signbit(value), std::signbit(c.expected)) << c.name;
    }
}

// What each channel reads at the two ends of its raw byte, worked out by
// hand from the calibrations: (r-10)*0.0795 V for the battery, (287-r)^2/1796 W
// for the transmitter, (r-120)/1.71 deg C for a temperature, and so on. Every
// row of the table is named once, so a row given the wrong conversion shows.
struct channel_limits {
    // The rows expected to share one calibration, spelled exactly as in the table, because they
    // are found by comparing the whole name.
    std::vector<const char*> names;
    double at_0;
    double at_255;
    // Must be wider than the float spacing at the larger limit: near 5824.8 neighbouring floats
    // are about 0.0005 apart, hence 1e-3 there, while 1e-5 is enough near 19.5.
    double tolerance;
};

// The groups name 43 channels together. A new table row needs its name added to a group, or the
// count at the end of the test below no longer matches.
const channel_limits limits[] = {
    {{"WOD", "Sun Sensor 2", "LS [Motor]", "LS [Antenna]"}, 0.0, 255.0, 0.0},
    {{"Battery Volt", "BCR O/P V"}, 0.0, 245 * 0.0795, 1e-5},  // 19.4775
    {{"A Bat Volts"}, 0.0, 245 * 0.0785, 1e-5},                // 19.2325
    {{"14v ST (Tpr)"}, 0.0, 245 * 0.0668, 1e-5},               // 16.366
    {{"BCR O/P I"}, 0.0, 240 * 24.27, 1e-3},                   // 5824.8
    {{"B Tx Power"}, 82369.0 / 1796, 1024.0 / 1796, 1e-5},     // 45.8625, 0.5702
    {{"B RX AGC"}, 5041.0 / 2465, 33856.0 / 2465, 1e-5},       // 2.0450, 13.7347
    {{"I - Panel 1", "I - Panel 2", "I - Panel 3", "I - Panel 4", "I - Panel 5", "I - Panel 6"},
     0.0,
     240 * 4.854,  // 1164.96
     1e-3},
    {{"Sun Angle"}, 0.0, 1.21769, 1e-4},             // 57.3 * atan(1.732 * sin(pi / 256))
    {{"Spin"}, 141.54, 141.54 - 0.968 * 255, 1e-4},  // -105.3
    {{"Temp - Pan 1", "Temp - Pan 3", "Temp - Pan 5", "Temp - Top",  "Temp - Bot",
      "Temp - Wall1", "Temp - Wall2", "Temp - Nut 3", "Temp - He",   "Temp - N2O4",
      "Temp - UDMH",  "Temp - B TX",  "Temp - B Rx",  "Temp - BCR",  "Temp - M Bat",
      "Temp - ABat1", "Temp - ABat2", "Temp - L Tx",  "Temp - L Rx", "Temp - S Tx",
      "Temp - SERI",  "Temp - RUDAK", "Temp - SEU",   "Temp - IHU"},
     -120 / 1.71,  // -70.1754
     135 / 1.71,   // 78.9474
     1e-4},
};

// Walks the table from the top and returns a pointer into it, not a copy. The match is exact in
// case and blanks, and a name that is not there gives null.
const wod_channel* channel_named(const char* name) {
    for (const wod_channel& row : wod_channels) {
        if (std::strcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

// Both ends are needed: many conversions give 0 at raw 0 because they clamp there, so only the
// value at 255 tells a battery row (19.4775) from a 14 V row (16.366).
TEST(channel_table, every_channel_reads_its_hand_worked_values_at_both_ends_of_its_byte) {
    std::size_t named = 0;
    for (const channel_limits& kind : limits) {
        for (const char* name : kind.names) {
            const wod_channel* row = channel_named(name);
            // Stops the test on a misspelt or missing name, because the next lines dereference the
            // pointer.
            ASSERT_NE(row, nullptr) << name;
            EXPECT_NEAR(row->convert(0), kind.at_0, kind.tolerance) << name;
            EXPECT_NEAR(row->convert(255), kind.at_255, kind.tolerance) << name;
            ++named;
        }
    }
    EXPECT_EQ(named, WOD_CHANNEL_COUNT);  // every row, each name once
}

TEST(channel_table, every_row_fits_the_select_graph_list_and_has_a_range_and_a_conversion) {
    for (const wod_channel& row : wod_channels) {
        // The limit counts characters without the terminator, and "Sun Sensor 2" and "LS
        // [Antenna]" use all 12.
        EXPECT_LE(std::strlen(row.name), 12u) << row.name;
        EXPECT_LE(std::strlen(row.unit), 8u) << row.name;
        // Strictly greater, so the span max - min is never zero.
        EXPECT_GT(row.max, row.min) << row.name;
        EXPECT_NE(row.convert, nullptr) << row.name;
    }
}

// Channel 4 belongs to rows 1 and 5 and channel 72 to rows 14 and 15, and the lower row wins. Row
// 0 is also the answer for an unlisted number, so a caller cannot tell from a 0 that the channel
// was unknown.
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
        // Goes from a row to its channel and back to a row, so reordering the table is caught when
        // the lookup no longer agrees.
        const std::uint16_t found = lookup_channel_row(wod_channels[row].channel);
        EXPECT_EQ(wod_channels[found].channel, wod_channels[row].channel) << row;
        // The two sides are compared as truth values: rows 5 and 15 must lead elsewhere, and every
        // other row from 1 up must lead to itself.
        EXPECT_EQ(found == row, row != 5 && row != 15) << row;
    }
    // 260 is 4 plus 256: a lookup that kept only the low byte would take it for channel 4 and
    // return row 1.
    for (unsigned channel : {1u, 3u, 73u, 128u, 256u, 260u, 999u}) {
        EXPECT_EQ(lookup_channel_row(channel), 0) << channel;
    }
}

}  // namespace
