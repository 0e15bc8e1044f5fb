// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "resources/navigation_ids.h"
#include "resources/status_ids.h"

namespace {

using navigation_window = display_test;

// Zero input does not mean zero output: a zero angle has cosine 1 and so 100 percent illumination,
// the spin rate starts from its offset of 141.5, and a zero trigger byte reads Horizon-out. The
// hidden sun sensor temperature must still be empty after decoding.
TEST_F(navigation_window, all_zero_frame) {
    const hwnd navigation = open_navigation();
    const hwnd status = open_status();
    decode_housekeeping();
    expect_fields(navigation, {
                                  {NAV_SUN_ANGLE, "0.0"},
                                  {NAV_ILLUMINATION, "100"},
                                  {NAV_SPIN_RPM, "141.5"},
                                  {NAV_TRIGGER_EDGE, "Horizon-out"},
                                  {NAV_ANTENNA_MARK, ""},
                                  {NAV_MOTOR_MARK, ""},
                                  {NAV_SS_1, "0"},
                                  {NAV_SS_2, "0"},
                                  {NAV_SUN_SENSITIVITY, "0"},
                                  {NAV_SPIN_COUNT, "0"},
                                  {NAV_TORQUE, "OFF"},
                                  {NAV_M_VECTOR, "0"},
                                  {NAV_LIGHT_ANTENNA, "0"},
                                  {NAV_LIGHT_MOTOR, "0"},
                                  {NAV_ANTENNA_ORBIT, "0"},
                                  {NAV_ANTENNA_MA, "0"},
                                  {NAV_ANTENNA_COUNT, "0"},
                                  {NAV_MOTOR_ORBIT, "0"},
                                  {NAV_MOTOR_MA, "0"},
                                  {NAV_MOTOR_COUNT, "0"},
                                  {NAV_EARTH_SENSITIVITY, "0"},
                                  {NAV_TRIGGER_LOCKOUT, "0"},
                                  {NAV_SUN_TEMPERATURE, ""},
                              });
    EXPECT_EQ(text(status, STATUS_SUN_ANGLE), "0.0");
}

TEST_F(navigation_window, sun_angle_from_the_difference_of_the_signed_sensors) {
    const hwnd navigation = open_navigation();
    const hwnd status = open_status();
    // The angle depends on byte 72 minus byte 71, both taken as signed: for 200 and 10 that is 10
    // - (-56) = 66, which gives 51.4. It does not simply grow with the difference: 1 gives 1.2,
    // 128 gives the extreme 60.0, and 255 gives 1.2 again. A negative difference gives the same
    // angle with the opposite sign.
    const struct {
        int ss1, ss2;
        const char* angle;
        const char* illumination;
    } cases[] = {
        {0, 64, "50.8", "63"},
        {64, 0, "-50.8", "63"},
        {200, 10, "51.4", "62"},  // 200 is -56 taken signed
        {128, 127, "1.2", "99"},  // -128 and 127: a difference of 255
        {0, 1, "1.2", "99"},
        {127, 128, "-1.2", "99"},  // a difference of -255
        {0, 32, "33.5", "83"},
        // The extremes: 60.0037 degrees, whose cosine 0.49994 truncates to 49.
        {0, 128, "-60.0", "49"},
        {128, 0, "60.0", "49"},
        {10, 110, "58.5", "52"},
    };
    for (const auto& c : cases) {
        set_frame({{71, c.ss1}, {72, c.ss2}});
        decode_housekeeping();
        EXPECT_EQ(text(navigation, NAV_SUN_ANGLE), c.angle) << c.ss1 << "/" << c.ss2;
        // Illumination is the cosine of the angle in percent, cut and not rounded: 50.8 degrees
        // gives 0.632 and so 63. The sign of the angle makes no difference to it.
        EXPECT_EQ(text(navigation, NAV_ILLUMINATION), c.illumination) << c.ss1 << "/" << c.ss2;
        EXPECT_EQ(text(status, STATUS_SUN_ANGLE), c.angle) << c.ss1 << "/" << c.ss2;
        EXPECT_EQ(text(navigation, NAV_SS_1), std::to_string(c.ss1)) << "SS 1 is shown unsigned";
        // The raw byte is shown, so 128 reads 128 here though it entered the angle as -128.
        EXPECT_EQ(text(navigation, NAV_SS_2), std::to_string(c.ss2));
    }
}

TEST_F(navigation_window, spin_rate_runs_negative_without_a_clamp) {
    const hwnd navigation = open_navigation();
    // The cases lie on a line that falls about 0.968 per count: raw 100 gives 141.5 - 96.8 = 44.7
    // and raw 200 gives 141.5 - 193.6 = -52.1. The sign turns between 146 and 147.
    const struct {
        int raw;
        const char* rpm;
    } cases[] = {{0, "141.5"},  {100, "44.7"},  {146, "0.2"},
                 {147, "-0.8"}, {200, "-52.1"}, {255, "-105.3"}};
    for (const auto& c : cases) {
        set_frame({{28, c.raw}});
        decode_housekeeping();
        EXPECT_EQ(text(navigation, NAV_SPIN_RPM), c.rpm) << "raw " << c.raw;
    }
}

TEST_F(navigation_window, every_field_reads_its_own_byte) {
    const hwnd navigation = open_navigation();
    // Mostly different values make a mix-up of two fields show as a wrong number. The two orbits
    // share byte 103 as their high byte: 256 + 5 = 261 with low byte 78, and 256 + 6 = 262 with
    // low byte 80. Byte 75 serves two fields: the upper four bits of 0xA4 give the sensitivity 10,
    // and the same byte turns the trigger edge to Horizon-in. One mark is set and the other clear,
    // so swapped marks fail too.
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
                                  {NAV_LIGHT_ANTENNA, "11"},
                                  {NAV_LIGHT_MOTOR, "12"},
                                  {NAV_EARTH_SENSITIVITY, "13"},
                                  {NAV_SPIN_COUNT, "14"},
                                  {NAV_TRIGGER_EDGE, "Horizon-in"},
                                  {NAV_SUN_SENSITIVITY, "10"},
                                  {NAV_ANTENNA_MA, "15"},
                                  {NAV_ANTENNA_ORBIT, "261"},
                                  {NAV_MOTOR_MA, "16"},
                                  {NAV_MOTOR_ORBIT, "262"},
                                  {NAV_TRIGGER_LOCKOUT, "17"},
                                  {NAV_ANTENNA_COUNT, "18"},
                                  {NAV_ANTENNA_MARK, "*"},
                                  {NAV_MOTOR_COUNT, "19"},
                                  {NAV_MOTOR_MARK, ""},
                                  {NAV_TORQUE, "ON"},
                                  {NAV_M_VECTOR, "21"},
                              });
}

TEST_F(navigation_window, earth_sensor_orbit_is_a_signed_word) {
    const hwnd navigation = open_navigation();
    // The shared high byte 0xFF makes both orbits negative: 0xFFFF is 65535 - 65536 = -1 and
    // 0xFF00 is 65280 - 65536 = -256.
    set_frame({{78, 0xFF}, {80, 0x00}, {103, 0xFF}});
    decode_housekeeping();
    EXPECT_EQ(text(navigation, NAV_ANTENNA_ORBIT), "-1");
    EXPECT_EQ(text(navigation, NAV_MOTOR_ORBIT), "-256");
}

// The window as a person reads it: each group box with its caption and its
// fixed texts, what stands right of each label, and the fields' alignments.
TEST(navigation_template, groups_labels_and_fields) {
    // The texts include repeats: the degree sign stands twice in the sun sensor box, once for each
    // row that has it. The hidden temperature row counts as well, so fixed_texts_inside must not
    // filter by visibility.
    const struct {
        int shade;
        const char* caption;
        std::vector<std::string> texts;
    } groups[] = {
        {206,
         "Sun Sensor",
         {"Sun Angle", "\xB0", "SS 1", "SS 2", "Illumination", "%", "Sensitivity", "Temperature",
          "\xB0"}},
        {207,
         "Earth Sensors",
         {"Scan", "Orbit", "MA", "Cnt", "Antenna", "Motor", "Trigger Edge", "Sensitivity",
          "Trigger Lockout  +/-"}},
        {211, "Spin", {"RPM", "Count", "Torque", "M Vector"}},
        {210, "Light Sensors", {"Antenna", "Motor"}},
    };
    // Taken by value, since the table is const and the texts are sorted below.
    for (auto g : groups) {
        const control_template* shade = find_shade(NAVIGATION_DIALOG, g.shade);
        ASSERT_NE(shade, nullptr) << g.shade;
        EXPECT_EQ(shade->text, g.caption);
        EXPECT_TRUE(shade->style & BSS_CAPTION) << g.caption;
        // The vectors are compared element by element, so both need the same order. Sorting keeps
        // duplicates, so a missing second degree sign still fails.
        std::sort(g.texts.begin(), g.texts.end());
        EXPECT_EQ(fixed_texts_inside(NAVIGATION_DIALOG, g.shade), g.texts) << g.caption;
    }

    // Antenna, Motor and Sensitivity each label a row in two boxes, so a row is looked up by box
    // and label together. A -1 between two fields is the label of the second one, as Count is
    // after RPM, and its text is left to the group check above.
    const struct {
        int shade;
        const char* label;
        std::vector<int> row;  // ids right of the label; -1 a fixed text
        const char* unit;      // the fixed text after the field, if any
    } rows[] = {
        {206, "Sun Angle", {NAV_SUN_ANGLE, -1}, "\xB0"},
        {206, "SS 1", {NAV_SS_1}, nullptr},
        {206, "SS 2", {NAV_SS_2}, nullptr},
        {206, "Illumination", {NAV_ILLUMINATION, -1}, "%"},
        {206, "Sensitivity", {NAV_SUN_SENSITIVITY}, nullptr},
        {206, "Temperature", {NAV_SUN_TEMPERATURE, -1}, "\xB0"},
        {207,
         "Antenna",
         {NAV_ANTENNA_ORBIT, NAV_ANTENNA_MA, NAV_ANTENNA_COUNT, NAV_ANTENNA_MARK},
         nullptr},
        {207, "Motor", {NAV_MOTOR_ORBIT, NAV_MOTOR_MA, NAV_MOTOR_COUNT, NAV_MOTOR_MARK}, nullptr},
        {207, "Trigger Edge", {NAV_TRIGGER_EDGE}, nullptr},
        {207, "Sensitivity", {NAV_EARTH_SENSITIVITY}, nullptr},
        {207, "Trigger Lockout  +/-", {NAV_TRIGGER_LOCKOUT}, nullptr},
        {211, "RPM", {NAV_SPIN_RPM, -1, NAV_SPIN_COUNT}, nullptr},
        {211, "Torque", {NAV_TORQUE, -1, NAV_M_VECTOR}, nullptr},
        {210, "Antenna", {NAV_LIGHT_ANTENNA}, nullptr},
        {210, "Motor", {NAV_LIGHT_MOTOR}, nullptr},
    };
    for (const auto& r : rows) {
        std::vector<int> ids;
        for (const control_template* c : row_right_of(NAVIGATION_DIALOG, r.shade, r.label)) {
            ids.push_back(c->id);
        }
        EXPECT_EQ(ids, r.row) << r.label;
        // The unit is read from index 1, which is sure to exist only if the row came out as
        // expected; a wrong row has already failed above.
        if (r.unit != nullptr && ids == r.row) {
            EXPECT_EQ(row_right_of(NAVIGATION_DIALOG, r.shade, r.label)[1]->text, r.unit)
                << r.label;
        }
    }

    for (const control_template& c : zanvik_dialog(NAVIGATION_DIALOG)->controls) {
        if (c.kind != control_kind::static_text || !c.text.empty()) {
            continue;  // value fields only
        }
        // The low two bits of a static control's style hold its alignment; the spin count is the
        // one value field aligned left.
        EXPECT_EQ(c.style & 0x3UL, c.id == NAV_SPIN_COUNT ? SS_LEFT : SS_RIGHT) << "field " << c.id;
        // Comparing the two conditions checks both ways: the temperature field must be hidden and
        // each other value field visible.
        EXPECT_EQ((c.style & WS_VISIBLE) != 0, c.id != NAV_SUN_TEMPERATURE) << "field " << c.id;
    }
    // The sun sensor's temperature row is hidden whole: label, field and unit.
    for (const control_template& c : zanvik_dialog(NAVIGATION_DIALOG)->controls) {
        if (c.text == "Temperature") {
            EXPECT_FALSE(c.style & WS_VISIBLE);
        }
    }
    // The degree sign has the id -1 like other fixed texts, so it is reached by its place right of
    // the label and not by id.
    for (const control_template* c : row_right_of(NAVIGATION_DIALOG, 206, "Temperature")) {
        EXPECT_FALSE(c->style & WS_VISIBLE) << c->id << " '" << c->text << "'";
    }
}

// Looks at the created controls rather than the template, so visibility and alignment must survive
// the opening of the window.
TEST_F(navigation_window, template_layout) {
    const hwnd navigation = open_navigation();
    EXPECT_EQ(get_window_text(navigation), "Navigation");
    const window_record* temperature = find_window(get_dlg_item(navigation, NAV_SUN_TEMPERATURE));
    ASSERT_NE(temperature, nullptr);
    EXPECT_FALSE(temperature->visible) << "the sun sensor temperature row stays hidden";
    const window_record* count = find_window(get_dlg_item(navigation, NAV_SPIN_COUNT));
    const window_record* rpm = find_window(get_dlg_item(navigation, NAV_SPIN_RPM));
    ASSERT_NE(count, nullptr);
    ASSERT_NE(rpm, nullptr);
    EXPECT_EQ(count->style & 0x3UL, SS_LEFT);
    EXPECT_EQ(rpm->style & 0x3UL, SS_RIGHT);
}

}  // namespace
