#include "common/text_buffer.h"
#include "display_fixture.h"
#include "displays/decoders.h"

namespace {

using power_window = display_test;

TEST_F(power_window, bcr_output_example) {
    const hwnd power = open_power();
    const hwnd status = open_status();
    set_frame({{23, 115}, {4, 200}, {7, 50}, {15, 40}, {11, 30}});
    decode_housekeeping();
    expect_fields(power, {{110, "2427"},
                          {210, "15.1"},
                          {137, "36.7"},
                          {120, "15.1"},
                          {111, " 849"},
                          {113, " 121"},
                          {112, "  73"},
                          {129, "1383.4"}});
    EXPECT_EQ(text(status, 180), "15.1");
    EXPECT_EQ(text(status, 169), "1383.4");
}

TEST(scaled_current_ma, clamps_below_the_zero_point) {
    const struct {
        int raw;
        double scale;
        const char* text;
    } cases[] = {
        {0, 24.27, "   0"},  {14, 4.854, "   0"},  {15, 4.854, "   0"},
        {16, 4.854, "   5"}, {255, 24.27, "5825"}, {115, 12.135, "1214"},
    };
    for (const auto& c : cases) {
        scaled_current_ma(static_cast<std::uint8_t>(c.raw), c.scale);
        EXPECT_STREQ(text_buffer, c.text) << "raw " << c.raw << " scale " << c.scale;
    }
}

TEST_F(power_window, battery_charge_goes_negative) {
    const hwnd power = open_power();
    const hwnd status = open_status();
    set_frame({{23, 115}, {7, 50}, {15, 255}, {11, 255}});
    decode_housekeeping();
    EXPECT_EQ(text(power, 129), "-752.4");
    EXPECT_EQ(text(status, 169), "-752.4");
}

TEST_F(power_window, voltages_below_the_zero_point_are_negative) {
    const hwnd power = open_power();
    decode_housekeeping();
    expect_fields(power, {{209, "-1.7"},
                          {210, "-0.8"},
                          {211, "-0.7"},
                          {213, "-0.5"},
                          {109, "-0.5"},
                          {128, "-0.5"},
                          {212, "-0.8"},
                          {120, "-0.8"},
                          {108, "   0"},
                          {308, "   0"},
                          {136, "-0.0"},
                          {137, "-0.0"}});
}

TEST_F(power_window, voltages_powers_and_array_currents_read_their_bytes) {
    const hwnd power = open_power();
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
    expect_fields(power, {
                             {209, "16.7"},
                             {108, "1214"},
                             {136, "20.3"},  // panels
                             {211, "10.0"},
                             {138, " 8.5"},
                             {139, " 0.7"},  // Tpdr, S+LIU
                             {213, "10.1"},
                             {109, " 4.9"},
                             {128, " 5.0"},
                             {212, "11.0"},
                             {308, "   5"},
                             {309, "  49"},
                             {310, "  97"},
                             {311, " 146"},
                             {312, " 194"},
                             {313, " 243"},
                         });
}

TEST_F(power_window, bcr_set_points_counts_and_active_bcr) {
    const hwnd power = open_power();
    const struct {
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
        EXPECT_EQ(text(power, 127), c.in_text) << c.set_in;
        EXPECT_EQ(text(power, 130), c.out_text) << c.set_out;
        EXPECT_EQ(text(power, 131), c.active_text) << c.active;
        EXPECT_EQ(text(power, 116), "3");
        EXPECT_EQ(text(power, 117), "250");
    }
}

TEST_F(power_window, b_tx_follows_only_the_b_transponder_and_l_tx_only_the_l) {
    const hwnd power = open_power();
    EXPECT_EQ(text(power, 115), "0.0") << "the resource text until an L frame arrives";
    set_frame({{32, 187}});
    decode_housekeeping();
    EXPECT_EQ(text(power, 114), " 5.6");
    EXPECT_EQ(text(power, 115), "0.0");
    set_frame({{98, 0x80}, {1, 161}, {32, 0}});
    decode_housekeeping();
    EXPECT_EQ(text(power, 114), " 5.6") << "kept while the L transponder is on";
    EXPECT_EQ(text(power, 115), " 13.8");
}

TEST_F(power_window, template_keeps_bat_net_hidden) {
    const hwnd power = open_power();
    EXPECT_EQ(get_window_text(power), "Power");
    const window_record* bat_net = find_window(get_dlg_item(power, 123));
    ASSERT_NE(bat_net, nullptr);
    EXPECT_FALSE(bat_net->visible);
    expect_fields(power, {{124, "BCR"}, {125, "SetV In"}, {126, "SetV Out"}});
}

}  // namespace
