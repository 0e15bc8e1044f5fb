// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/number_text.h"
#include "display_fixture.h"
#include "displays/decoders.h"
#include "records/field_calibrations.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"

namespace {

using power_window = display_test;

// The order matters here: the windows are opened first, set_frame puts raw bytes at the given
// frame offsets, decode_housekeeping turns them into text, and then the controls are read. The
// battery charge is the BCR output current less the other three, taken before rounding: 2427 -
// 849.45 - 121.35 - 72.81 = 1383.39, shown as 1383.4. Subtracting the rounded texts would give
// 1384.
TEST_F(power_window, bcr_output_example) {
    const hwnd power = open_power();
    const hwnd status = open_status();
    set_frame({{23, 115}, {4, 200}, {7, 50}, {15, 40}, {11, 30}});
    decode_housekeeping();
    // Byte 23 holds 115, which is 100 steps above the zero point of 15, and 100 * 24.27 gives 2427
    // mA. The power needs the unrounded voltage: 2.427 * 15.1 is 36.648 and would show as 36.6.
    // The leading spaces belong to the expected text, since currents are padded to four
    // characters.
    expect_fields(power, {{POWER_BCR_OUT_CURRENT, "2427"},
                          {POWER_BCR_OUT_VOLTAGE, "15.1"},
                          {POWER_BCR_OUT_POWER, "36.7"},
                          {POWER_BATTERY_VOLTAGE, "15.1"},
                          {POWER_14V_ST_CURRENT, " 849"},
                          {POWER_IHU_10V_CURRENT, " 121"},
                          {POWER_S_LIU_CURRENT, "  73"},
                          {POWER_BAT_CH_CURRENT, "1383.4"}});
    // One decoding pass has to reach both windows, so the status window must repeat the power
    // window's figures exactly.
    EXPECT_EQ(text(status, STATUS_VBAT), "15.1");
    EXPECT_EQ(text(status, STATUS_BAT_NET), "1383.4");
}

// A current is (raw - 15) * scale, held at zero for any raw value up to 15. The first step above
// it, raw 16 at 4.854, shows as 5; the largest byte gives 240 * 24.27 = 5824.8, shown as 5825; and
// 100 * 12.135 = 1213.5 shows as 1214.
TEST(current_calibration, clamps_below_the_zero_point) {
    const struct {
        int raw;
        double scale;
        const char* text;
    } cases[] = {
        {0, 24.27, "   0"},  {14, 4.854, "   0"},  {15, 4.854, "   0"},
        {16, 4.854, "   5"}, {255, 24.27, "5825"}, {115, 12.135, "1214"},
    };
    for (const auto& c : cases) {
        const float milliamps = calibration::current_ma(c.raw, c.scale);
        char text[16];
        fixed_text(text, sizeof text, 4, 0, milliamps);  // "%4.0f", as the window shows it
        EXPECT_STREQ(text, c.text) << "raw " << c.raw << " scale " << c.scale;
    }
}

// The clamp applies to each current and not to their difference, so the charge falls below zero
// when the loads exceed the BCR output. First row: 2427 - 849.45 - 1164.96 - 1164.96 = -752.37. In
// the next two rows the loads add up to the same 121.35 on paper, yet the texts differ, because
// the split between them changes the single-precision result.
TEST_F(power_window, battery_charge_goes_negative) {
    const hwnd power = open_power();
    const hwnd status = open_status();
    // BCR out, 14V ST, IHU 10V and S+LIU raw bytes (frame bytes 23, 7, 15, 11).
    const struct {
        int out, st14, ihu, s_liu;
        const char* text;
    } cases[] = {
        {115, 50, 255, 255, "-752.4"},
        // 0 - 24.27 - 48.54 - 48.54 from the single-precision currents is
        // -121.350002...: one rounding of the whole difference gives -121.4,
        // where rounding after each subtraction would give -121.3.
        {0, 16, 25, 25, "-121.4"},
        {0, 16, 30, 20, "-121.3"},
        {255, 15, 15, 15, "5824.8"},
    };
    for (const auto& c : cases) {
        set_frame({{23, c.out}, {7, c.st14}, {15, c.ihu}, {11, c.s_liu}});
        decode_housekeeping();
        EXPECT_EQ(text(power, POWER_BAT_CH_CURRENT), c.text) << c.out << " " << c.st14;
        EXPECT_EQ(text(status, STATUS_BAT_NET), c.text) << c.out << " " << c.st14;
    }
}

// Raw bytes whose voltage lies so close to a rounding point that the text
// depends on taking the single-precision value, as the window does: in double
// precision (160 - 10) * 0.167 is 25.05000000000000071 ("25.1"), in single
// 25.04999924 ("25.0").
TEST_F(power_window, voltages_are_formatted_from_their_single_precision_values) {
    const hwnd power = open_power();
    const struct {
        // Byte 4 appears twice because it feeds two fields, the BCR output voltage and the battery
        // voltage.
        int frame_byte, raw, id;
        const char* text;
    } cases[] = {
        {0, 60, POWER_BCR_IN_VOLTAGE, " 8.4"},   {0, 160, POWER_BCR_IN_VOLTAGE, "25.0"},
        {4, 110, POWER_BCR_OUT_VOLTAGE, " 7.9"}, {4, 110, POWER_BATTERY_VOLTAGE, " 7.9"},
        {44, 135, POWER_14V_ST_VOLTAGE, " 8.4"}, {8, 135, POWER_IHU_10V_VOLTAGE, " 6.7"},
        {48, 85, POWER_9V_B_VOLTAGE, " 4.1"},    {48, 235, POWER_9V_B_VOLTAGE, "12.1"},
        {60, 255, POWER_9V_L_VOLTAGE, "11.1"},   {56, 255, POWER_A_BAT_VOLTAGE, "19.2"},
        {0, 255, POWER_BCR_IN_VOLTAGE, "40.9"},  {56, 0, POWER_A_BAT_VOLTAGE, "-0.8"},
    };
    for (const auto& c : cases) {
        set_frame({{c.frame_byte, c.raw}});
        decode_housekeeping();
        EXPECT_EQ(text(power, c.id), c.text) << "frame byte " << c.frame_byte << " = " << c.raw;
        // set_frame changes just the bytes it is given, so this row's byte is put back to zero
        // before the next row uses another one.
        set_frame({{c.frame_byte, 0}});
    }
}

// No frame is set, so the block is still all zero. Unlike the currents, the voltages are not
// clamped: raw 0 lies ten steps under their zero point, and -10 * 0.167 = -1.67 shows as -1.7. The
// clamped zero current times a negative voltage is a negative floating-point zero, which is why
// the two powers read -0.0.
TEST_F(power_window, voltages_below_the_zero_point_are_negative) {
    const hwnd power = open_power();
    decode_housekeeping();
    expect_fields(power, {{POWER_BCR_IN_VOLTAGE, "-1.7"},
                          {POWER_BCR_OUT_VOLTAGE, "-0.8"},
                          {POWER_14V_ST_VOLTAGE, "-0.7"},
                          {POWER_IHU_10V_VOLTAGE, "-0.5"},
                          {POWER_9V_B_VOLTAGE, "-0.5"},
                          {POWER_9V_L_VOLTAGE, "-0.5"},
                          {POWER_A_BAT_VOLTAGE, "-0.8"},
                          {POWER_BATTERY_VOLTAGE, "-0.8"},
                          {POWER_BCR_IN_CURRENT, "   0"},
                          {POWER_ARRAY_1_CURRENT, "   0"},
                          {POWER_PANELS_POWER, "-0.0"},
                          {POWER_BCR_OUT_POWER, "-0.0"}});
}

TEST_F(power_window, voltages_powers_and_array_currents_read_their_bytes) {
    const hwnd power = open_power();
    // The array currents run backwards through the frame, from byte 51 for array 1 down to byte 31
    // for array 6 in steps of four. Their raw values all differ, so two swapped bytes would show
    // up as two wrong fields.
    set_frame({{0, 110},
               {27, 115},
               {44, 160},
               {7, 50},
               {11, 30},
               {8, 200},
               {48, 100},
               {60, 120},
               {56, 150},
               {51, 16},
               {47, 25},
               {43, 35},
               {39, 45},
               {35, 55},
               {31, 65}});
    decode_housekeeping();
    // Powers are products of decoded figures. Panels: 16.7 V * 1.2135 A = 20.27 W, shown as 20.3.
    // For array 2, raw 25 gives 10 * 4.854 = 48.54, shown as 49.
    expect_fields(power, {
                             {POWER_BCR_IN_VOLTAGE, "16.7"},
                             {POWER_BCR_IN_CURRENT, "1214"},
                             {POWER_PANELS_POWER, "20.3"},  // panels
                             {POWER_14V_ST_VOLTAGE, "10.0"},
                             {POWER_TPDR_POWER, " 8.5"},
                             {POWER_S_LIU_POWER, " 0.7"},  // Tpdr, S+LIU
                             {POWER_IHU_10V_VOLTAGE, "10.1"},
                             {POWER_9V_B_VOLTAGE, " 4.9"},
                             {POWER_9V_L_VOLTAGE, " 5.0"},
                             {POWER_A_BAT_VOLTAGE, "11.0"},
                             {POWER_ARRAY_1_CURRENT, "   5"},
                             {POWER_ARRAY_2_CURRENT, "  49"},
                             {POWER_ARRAY_3_CURRENT, "  97"},
                             {POWER_ARRAY_4_CURRENT, " 146"},
                             {POWER_ARRAY_5_CURRENT, " 194"},
                             {POWER_ARRAY_6_CURRENT, " 243"},
                         });
}

// The set points are read as signed bytes. 0xF6 is -10 and shows 1.0 V below the 29.1 that zero
// gives, while 0x7F is 127 and shows 12.7 V above it. For the output set point 0x80 is -128, the
// lowest value, not the highest.
TEST_F(power_window, bcr_set_points_counts_and_active_bcr) {
    const hwnd power = open_power();
    const struct {
        // Only bit 0 of the active byte selects the BCR: 0xFE has every other bit set and still
        // reads as 1.
        int set_in, set_out, active;
        const char* in_text;
        const char* out_text;
        const char* active_text;
    } cases[] = {
        {0xF6, 0x80, 0x01, "28.1", "12.4", "2"},
        {0x00, 0x05, 0x00, "29.1", "15.1", "1"},
        {0x7F, 0x7F, 0xFE, "41.8", "17.5", "1"},
    };
    for (const auto& c : cases) {
        set_frame({{68, c.set_in}, {69, c.set_out}, {70, c.active}, {12, 3}, {16, 250}});
        decode_housekeeping();
        EXPECT_EQ(text(power, POWER_SET_V_IN), c.in_text) << c.set_in;
        EXPECT_EQ(text(power, POWER_SET_V_OUT), c.out_text) << c.set_out;
        EXPECT_EQ(text(power, POWER_BCR_ACTIVE), c.active_text) << c.active;
        EXPECT_EQ(text(power, POWER_BCR_COUNT_1), "3");
        EXPECT_EQ(text(power, POWER_BCR_COUNT_2), "250");
    }
}

// A decoding pass writes the field of the transponder that is on and leaves the other one
// untouched, so each field holds either its last figure or its text from the resource.
TEST_F(power_window, b_tx_follows_only_the_b_transponder_and_l_tx_only_the_l) {
    const hwnd power = open_power();
    EXPECT_EQ(text(power, POWER_L_TX_POWER), "0.0") << "the resource text until an L frame arrives";
    set_frame({{32, 187}});
    decode_housekeeping();
    EXPECT_EQ(text(power, POWER_B_TX_POWER), " 5.6");
    EXPECT_EQ(text(power, POWER_L_TX_POWER), "0.0");
    // Byte 32 is cleared on purpose: had the B field been worked out again it would read 45.9, so
    // 5.6 proves that it was kept. The L text is one character wider than the B text, hence the
    // space before 13.8.
    set_frame({{98, 0x80}, {1, 161}, {32, 0}});
    decode_housekeeping();
    EXPECT_EQ(text(power, POWER_B_TX_POWER), " 5.6") << "kept while the L transponder is on";
    EXPECT_EQ(text(power, POWER_L_TX_POWER), " 13.8");
}

TEST_F(power_window, template_keeps_bat_net_hidden) {
    const hwnd power = open_power();
    EXPECT_EQ(get_window_text(power), "Power");
    const window_record* bat_net = find_window(get_dlg_item(power, POWER_BAT_NET_CURRENT));
    // This has to stop the test, because the pointer is used on the next line.
    ASSERT_NE(bat_net, nullptr);
    EXPECT_FALSE(bat_net->visible);
    // The label is looked for by its text among all the children of the window, and it fails the
    // test only if it is visible as well.
    for (const hwnd child : find_window(power)->children) {
        const window_record* control = find_window(child);
        EXPECT_FALSE(control->visible && control->text == "Bat Net") << "its label is hidden too";
    }
    expect_fields(power, {{POWER_BCR_LABEL, "BCR"},
                          {POWER_SET_V_IN_LABEL, "SetV In"},
                          {POWER_SET_V_OUT_LABEL, "SetV Out"}});
}

// Numbers line up on the right; the active BCR is centred and the two set
// points are left-aligned.
TEST_F(power_window, value_fields_are_aligned_as_the_window_shows_them) {
    const hwnd power = open_power();
    const int right_aligned[] = {
        POWER_BCR_IN_CURRENT,  POWER_BCR_OUT_CURRENT, POWER_14V_ST_CURRENT,  POWER_IHU_10V_CURRENT,
        POWER_S_LIU_CURRENT,   POWER_BAT_CH_CURRENT,  POWER_BCR_IN_VOLTAGE,  POWER_BCR_OUT_VOLTAGE,
        POWER_14V_ST_VOLTAGE,  POWER_IHU_10V_VOLTAGE, POWER_9V_B_VOLTAGE,    POWER_9V_L_VOLTAGE,
        POWER_A_BAT_VOLTAGE,   POWER_BATTERY_VOLTAGE, POWER_PANELS_POWER,    POWER_BCR_OUT_POWER,
        POWER_TPDR_POWER,      POWER_S_LIU_POWER,     POWER_B_TX_POWER,      POWER_L_TX_POWER,
        POWER_ARRAY_1_CURRENT, POWER_ARRAY_2_CURRENT, POWER_ARRAY_3_CURRENT, POWER_ARRAY_4_CURRENT,
        POWER_ARRAY_5_CURRENT, POWER_ARRAY_6_CURRENT, POWER_BCR_COUNT_1,     POWER_BCR_COUNT_2,
    };
    // The low two bits of the style hold the alignment as a number. They must be masked and
    // compared as a whole, since SS_LEFT is zero and has no bit of its own to test.
    auto alignment = [&](int id) { return find_window(get_dlg_item(power, id))->style & 0x3UL; };
    for (const int id : right_aligned) {
        EXPECT_EQ(alignment(id), SS_RIGHT) << "control " << id;
    }
    EXPECT_EQ(alignment(POWER_BCR_ACTIVE), SS_CENTER);
    EXPECT_EQ(alignment(POWER_SET_V_IN), SS_LEFT);
    EXPECT_EQ(alignment(POWER_SET_V_OUT), SS_LEFT);
}

}  // namespace
