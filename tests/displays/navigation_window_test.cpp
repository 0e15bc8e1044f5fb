#include "display_fixture.h"

namespace {

using navigation_window = display_test;

TEST_F(navigation_window, all_zero_frame) {
    const hwnd navigation = open_navigation();
    const hwnd status = open_status();
    decode_housekeeping();
    expect_fields(navigation,
                  {
                      {200, "0.0"}, {203, "100"}, {300, "141.5"}, {306, "Horizon-out"}, {208, ""},
                      {209, ""},    {201, "0"},   {202, "0"},     {204, "0"},           {301, "0"},
                      {302, "OFF"}, {303, "0"},   {400, "0"},     {401, "0"},           {600, "0"},
                      {601, "0"},   {602, "0"},   {603, "0"},     {604, "0"},           {605, "0"},
                      {607, "0"},   {608, "0"},   {205, ""},
                  });
    EXPECT_EQ(text(status, 166), "0.0");
}

TEST_F(navigation_window, sun_angle_from_the_difference_of_the_signed_sensors) {
    const hwnd navigation = open_navigation();
    const hwnd status = open_status();
    const struct {
        int ss1, ss2;
        const char* angle;
        const char* illumination;
    } cases[] = {
        {0, 64, "50.8", "63"},
        {64, 0, "-50.8", "63"},
        {200, 10, "51.4", "62"},  // 200 is -56 taken signed
        {128, 127, "1.2", "99"},  // -128 and 127: a difference of 255
    };
    for (const auto& c : cases) {
        set_frame({{71, c.ss1}, {72, c.ss2}});
        decode_housekeeping();
        EXPECT_EQ(text(navigation, 200), c.angle) << c.ss1 << "/" << c.ss2;
        EXPECT_EQ(text(navigation, 203), c.illumination) << c.ss1 << "/" << c.ss2;
        EXPECT_EQ(text(status, 166), c.angle) << c.ss1 << "/" << c.ss2;
        EXPECT_EQ(text(navigation, 201), std::to_string(c.ss1)) << "SS 1 is shown unsigned";
        EXPECT_EQ(text(navigation, 202), std::to_string(c.ss2));
    }
}

TEST_F(navigation_window, spin_rate_runs_negative_without_a_clamp) {
    const hwnd navigation = open_navigation();
    const struct {
        int raw;
        const char* rpm;
    } cases[] = {{0, "141.5"}, {100, "44.7"}, {146, "0.2"}, {255, "-105.3"}};
    for (const auto& c : cases) {
        set_frame({{28, c.raw}});
        decode_housekeeping();
        EXPECT_EQ(text(navigation, 300), c.rpm) << "raw " << c.raw;
    }
}

TEST_F(navigation_window, every_field_reads_its_own_byte) {
    const hwnd navigation = open_navigation();
    set_frame({{20, 11},
               {24, 12},
               {64, 13},
               {74, 14},
               {75, 0xA4},
               {77, 15},
               {78, 5},
               {79, 16},
               {80, 6},
               {81, 17},
               {82, 18},
               {83, 1},
               {84, 19},
               {85, 0},
               {96, 1},
               {97, 21},
               {103, 1}});
    decode_housekeeping();
    expect_fields(navigation, {
                                  {400, "11"},
                                  {401, "12"},
                                  {607, "13"},
                                  {301, "14"},
                                  {306, "Horizon-in"},
                                  {204, "10"},
                                  {601, "15"},
                                  {600, "261"},
                                  {604, "16"},
                                  {603, "262"},
                                  {608, "17"},
                                  {602, "18"},
                                  {208, "*"},
                                  {605, "19"},
                                  {209, ""},
                                  {302, "ON"},
                                  {303, "21"},
                              });
}

TEST_F(navigation_window, earth_sensor_orbit_is_a_signed_word) {
    const hwnd navigation = open_navigation();
    set_frame({{78, 0xFF}, {80, 0x00}, {103, 0xFF}});
    decode_housekeeping();
    EXPECT_EQ(text(navigation, 600), "-1");
    EXPECT_EQ(text(navigation, 603), "-256");
}

TEST_F(navigation_window, template_layout) {
    const hwnd navigation = open_navigation();
    EXPECT_EQ(get_window_text(navigation), "Navigation");
    const window_record* temperature = find_window(get_dlg_item(navigation, 205));
    ASSERT_NE(temperature, nullptr);
    EXPECT_FALSE(temperature->visible) << "the sun sensor temperature row stays hidden";
    const window_record* count = find_window(get_dlg_item(navigation, 301));
    const window_record* rpm = find_window(get_dlg_item(navigation, 300));
    ASSERT_NE(count, nullptr);
    ASSERT_NE(rpm, nullptr);
    EXPECT_EQ(count->style & 0x3UL, SS_LEFT);
    EXPECT_EQ(rpm->style & 0x3UL, SS_RIGHT);
}

}  // namespace
