// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 2: the Navigation window. Sun Sensor and Light Sensors on the left;
// on the right the Earth Sensors box, whose two-row grid sits under a header
// of one text centred over each column, and the Spin box below it.
#include "platform/messages.h"
#include "resources/navigation_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long left = WS_VISIBLE | SS_LEFT;
constexpr unsigned long right = WS_VISIBLE | SS_RIGHT;
constexpr unsigned long centred = WS_VISIBLE | SS_CENTER;
constexpr unsigned long group = WS_VISIBLE | BSS_FRAME | BSS_CAPTION;
// The sun sensor's temperature has no reading: its row is kept but never shown.
constexpr unsigned long hidden = SS_LEFT;
constexpr unsigned long hidden_right = SS_RIGHT;

// Sun Sensor and Light Sensors rows: label, value (right-aligned, "-60.0" the
// widest), unit.
constexpr int sun_y[] = {10, 18, 26, 34, 42, 50};
control_template sun_label(int row, const char* text, unsigned long style = left) {
    return {-1, control_kind::static_text, text, 4, sun_y[row], 38, 8, style};
}
control_template sun_value(int row, int id, unsigned long style = right) {
    return {id, control_kind::static_text, "", 42, sun_y[row], 22, 8, style};
}
control_template sun_unit(int row, const char* text, unsigned long style = left) {
    return {-1, control_kind::static_text, text, 66, sun_y[row], 8, 8, style};
}

// The earth sensor grid: the values right-aligned in their columns under
// "Orbit", "MA" and "Cnt"; the marker follows the count.
constexpr int grid_y[] = {20, 29};
control_template grid_cell(int id, int x, int width, int row) {
    return {id, control_kind::static_text, "", x, grid_y[row], width, 8, right};
}
}  // namespace

const dialog_template dialog_2 = {
    .number = NAVIGATION_DIALOG,
    .caption = "Navigation",
    .font_name = "",  // the system font
    .font_size = 0,
    .x = 0,
    .y = 0,
    .width = 185,
    .height = 99,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {206, control_kind::shade, "Sun Sensor", 1, 1, 75, 59, group},
            sun_label(0, "Sun Angle"),
            sun_value(0, NAV_SUN_ANGLE),
            sun_unit(0, "\xB0"),
            sun_label(1, "SS 1"),
            sun_value(1, NAV_SS_1),
            sun_label(2, "SS 2"),
            sun_value(2, NAV_SS_2),
            sun_label(3, "Illumination"),
            sun_value(3, NAV_ILLUMINATION),
            sun_unit(3, "%"),
            sun_label(4, "Sensitivity"),
            sun_value(4, NAV_SUN_SENSITIVITY),
            {-1, control_kind::static_text, "Temperature", 4, sun_y[5], 38, 8, hidden},
            sun_value(5, NAV_SUN_TEMPERATURE, hidden_right),
            sun_unit(5, "\xB0", hidden),

            {210, control_kind::shade, "Light Sensors", 1, 61, 75, 36, group},
            {-1, control_kind::static_text, "Antenna", 4, 71, 38, 8, left},
            {NAV_LIGHT_ANTENNA, control_kind::static_text, "", 42, 71, 22, 8, right},
            {-1, control_kind::static_text, "Motor", 4, 82, 38, 8, left},
            {NAV_LIGHT_MOTOR, control_kind::static_text, "", 42, 82, 22, 8, right},

            {207, control_kind::shade, "Earth Sensors", 78, 1, 106, 64, group},
            // The header: one text centred over each column.
            {-1, control_kind::static_text, "Scan", 82, 10, 32, 8, left},
            {-1, control_kind::static_text, "Orbit", 114, 10, 24, 8, centred},
            {-1, control_kind::static_text, "MA", 145, 10, 16, 8, centred},
            {-1, control_kind::static_text, "Cnt", 162, 10, 16, 8, centred},
            {-1, control_kind::static_text, "Antenna", 82, grid_y[0], 32, 8, left},
            grid_cell(NAV_ANTENNA_ORBIT, 114, 24, 0),
            grid_cell(NAV_ANTENNA_MA, 145, 16, 0),
            grid_cell(NAV_ANTENNA_COUNT, 162, 16, 0),
            {NAV_ANTENNA_MARK, control_kind::static_text, "", 178, grid_y[0], 4, 8, right},
            {-1, control_kind::static_text, "Motor", 82, grid_y[1], 32, 8, left},
            grid_cell(NAV_MOTOR_ORBIT, 114, 24, 1),
            grid_cell(NAV_MOTOR_MA, 145, 16, 1),
            grid_cell(NAV_MOTOR_COUNT, 162, 16, 1),
            {NAV_MOTOR_MARK, control_kind::static_text, "", 178, grid_y[1], 4, 8, right},
            {-1, control_kind::static_text, "Trigger Edge", 82, 38, 50, 8, left},
            {NAV_TRIGGER_EDGE, control_kind::static_text, "", 132, 38, 44, 8, right},
            {-1, control_kind::static_text, "Sensitivity", 82, 46, 50, 8, left},
            {NAV_EARTH_SENSITIVITY, control_kind::static_text, "", 156, 46, 20, 8, right},
            {-1, control_kind::static_text, "Trigger Lockout  +/-", 82, 54, 74, 8, left},
            {NAV_TRIGGER_LOCKOUT, control_kind::static_text, "", 156, 54, 20, 8, right},

            {211, control_kind::shade, "Spin", 78, 66, 106, 31, group},
            {-1, control_kind::static_text, "RPM", 82, 75, 22, 8, left},
            {NAV_SPIN_RPM, control_kind::static_text, "", 104, 75, 24, 8, right},
            {-1, control_kind::static_text, "Count", 134, 75, 30, 8, left},
            {NAV_SPIN_COUNT, control_kind::static_text, "", 164, 75, 16, 8, left},
            {-1, control_kind::static_text, "Torque", 82, 85, 26, 8, left},
            {NAV_TORQUE, control_kind::static_text, "", 108, 85, 20, 8, right},
            {-1, control_kind::static_text, "M Vector", 134, 85, 30, 8, left},
            {NAV_M_VECTOR, control_kind::static_text, "", 164, 85, 16, 8, right},
        },
};
