// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 5: the Power window. Three tall boxes (currents, voltages, powers),
// then the array currents in two columns of three and the BCR box under them.
#include "platform/messages.h"
#include "resources/power_ids.h"
#include "resources/templates.h"

namespace {
// Default style of row_label, so a label is visible and left-aligned unless the call passes
// another style.
constexpr unsigned long left = WS_VISIBLE | SS_LEFT;
constexpr unsigned long centred = WS_VISIBLE | SS_CENTER;
// Default style of row_value: numbers end at the same right edge down a column, so units stay
// under units as long as the values carry the same number of decimals.
constexpr unsigned long right = WS_VISIBLE | SS_RIGHT;
constexpr unsigned long group = WS_VISIBLE | BSS_FRAME | BSS_CAPTION;
// "Bat Net" is computed by the power decoder but shown only in the Status window.
constexpr unsigned long hidden = SS_LEFT;
// Lacks WS_VISIBLE, like the label style above. The "Bat Net" row passes both, one for its label
// and one for its value; changing only one of them would leave half a row on screen.
constexpr unsigned long hidden_right = SS_RIGHT;

// Tops of the rows, shared by all columns. The step of 8 equals the height of a row's controls, so
// rows touch without overlapping. The last row ends at 66 + 8 = 74, inside the tall boxes, which
// end at 77. The array box ends at 36, so only rows 0 to 2 fit there: row 3 would span 34 to 42
// and run into the BCR box at 37.
constexpr int row_y[] = {10, 18, 26, 34, 42, 50, 58, 66};

// Horizontal layout of one column; the vertical place comes from row_y, so one column serves any
// row.
struct column {
    // All four are plain ints filled by position, so swapped numbers still compile and only show
    // up as misplaced text.
    int label_x, label_width, value_x, value_width;
};
// Value widths: currents four characters ("5825"), Bat Ch six ("-718.4", seven
// only when the consumers draw far more than the BCR gives); voltages and
// powers up to five ("113.5"). The fourth column is as wide as the array box's
// caption needs.
constexpr column currents = {3, 27, 31, 24};
// Labels end at 59 + 26 = 85, exactly where values start, so a wider label would cover the value
// field. Values end at 105, inside the box edge at 107.
constexpr column voltages = {59, 26, 85, 20};
// Labels end at 136, one unit before the values, which end at 159 inside the box edge at 161.
constexpr column powers = {109, 27, 137, 22};
// Values end at 173 + 17 = 190, leaving 4 units before the labels of the second array column.
constexpr column array_a = {164, 9, 173, 17};
// Values end at 205 + 18 = 223, inside the array box, whose right edge is 161 + 66 = 227.
constexpr column array_b = {194, 11, 205, 18};

// The row is not range-checked: it must be 0 to 7, the indexes of row_y.
control_template row_label(const column& c, int row, const char* text, unsigned long style = left,
                           int id = -1) {
    // For example, row 2 of currents gives a label at x 3, y 26, 27 wide and 8 high.
    return {id, control_kind::static_text, text, c.label_x, row_y[row], c.label_width, 8, style};
}
// Takes the same column and row as the matching row_label call, which is what puts the value
// beside its label. The id has no default because the field is found by it.
control_template row_value(const column& c, int row, int id, unsigned long style = right) {
    // The text starts empty. A field that needs a starting text has to be written out in full, as
    // the "L Tx" value is with "0.0", reusing the column's and row's numbers so it still lines up.
    return {id, control_kind::static_text, "", c.value_x, row_y[row], c.value_width, 8, style};
}
}  // namespace

const dialog_template dialog_5 = {
    .number = POWER_DIALOG,
    .caption = "Power",
    .font_name = "",  // the system font
    .font_size = 0,
    .x = 0,
    .y = 0,
    .width = 228,
    .height = 83,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {106, control_kind::shade, "Current [ma]", 1, 1, 56, 76, group},
            row_label(currents, 0, "BCR in"),
            row_value(currents, 0, POWER_BCR_IN_CURRENT),
            row_label(currents, 1, "BCR out"),
            row_value(currents, 1, POWER_BCR_OUT_CURRENT),
            row_label(currents, 2, "14V ST"),
            row_value(currents, 2, POWER_14V_ST_CURRENT),
            row_label(currents, 3, "IHU 10V"),
            row_value(currents, 3, POWER_IHU_10V_CURRENT),
            row_label(currents, 4, "S+LIU"),
            row_value(currents, 4, POWER_S_LIU_CURRENT),
            row_label(currents, 5, "Bat Ch"),
            row_value(currents, 5, POWER_BAT_CH_CURRENT),
            row_label(currents, 6, "Bat Net", hidden),
            row_value(currents, 6, POWER_BAT_NET_CURRENT, hidden_right),

            {105, control_kind::shade, "Voltage [V]", 57, 1, 50, 76, group},
            row_label(voltages, 0, "BCR in"),
            row_value(voltages, 0, POWER_BCR_IN_VOLTAGE),
            row_label(voltages, 1, "BCR Out"),
            row_value(voltages, 1, POWER_BCR_OUT_VOLTAGE),
            row_label(voltages, 2, "14V ST"),
            row_value(voltages, 2, POWER_14V_ST_VOLTAGE),
            row_label(voltages, 3, "IHU 10V"),
            row_value(voltages, 3, POWER_IHU_10V_VOLTAGE),
            row_label(voltages, 4, "9v B"),
            row_value(voltages, 4, POWER_9V_B_VOLTAGE),
            row_label(voltages, 5, "9v L"),
            row_value(voltages, 5, POWER_9V_L_VOLTAGE),
            row_label(voltages, 6, "A Bat"),
            row_value(voltages, 6, POWER_A_BAT_VOLTAGE),
            row_label(voltages, 7, "Battery"),
            row_value(voltages, 7, POWER_BATTERY_VOLTAGE),

            {118, control_kind::shade, "Power [W]", 107, 1, 54, 76, group},
            row_label(powers, 0, "Panels"),
            row_value(powers, 0, POWER_PANELS_POWER),
            row_label(powers, 1, "BCR Out"),
            row_value(powers, 1, POWER_BCR_OUT_POWER),
            row_label(powers, 2, "Tpdr"),
            row_value(powers, 2, POWER_TPDR_POWER),
            row_label(powers, 3, "S+LIU"),
            row_value(powers, 3, POWER_S_LIU_POWER),
            row_label(powers, 4, "B Tx"),
            row_value(powers, 4, POWER_B_TX_POWER),
            row_label(powers, 5, "L Tx"),
            {POWER_L_TX_POWER, control_kind::static_text, "0.0", powers.value_x, row_y[5],
             powers.value_width, 8, right},

            {107, control_kind::shade, "Array Currents [ma]", 161, 1, 66, 35, group},
            row_label(array_a, 0, "P 1"),
            row_value(array_a, 0, POWER_ARRAY_1_CURRENT),
            row_label(array_a, 1, "P 2"),
            row_value(array_a, 1, POWER_ARRAY_2_CURRENT),
            row_label(array_a, 2, "P 3"),
            row_value(array_a, 2, POWER_ARRAY_3_CURRENT),
            row_label(array_b, 0, "P 4"),
            row_value(array_b, 0, POWER_ARRAY_4_CURRENT),
            row_label(array_b, 1, "P 5"),
            row_value(array_b, 1, POWER_ARRAY_5_CURRENT),
            row_label(array_b, 2, "P 6"),
            row_value(array_b, 2, POWER_ARRAY_6_CURRENT),

            // "BCR <active> on <count> <count>", then the two set points.
            {-1, control_kind::shade, "BCR", 161, 37, 66, 40, group},
            {POWER_BCR_LABEL, control_kind::static_text, "BCR", 164, 47, 14, 8, left},
            {POWER_BCR_ACTIVE, control_kind::static_text, "", 179, 47, 6, 8, centred},
            {-1, control_kind::static_text, "on", 186, 47, 9, 8, left},
            {POWER_BCR_COUNT_1, control_kind::static_text, "", 196, 47, 14, 8, right},
            {POWER_BCR_COUNT_2, control_kind::static_text, "", 211, 47, 14, 8, right},
            {POWER_SET_V_IN_LABEL, control_kind::static_text, "SetV In", 164, 56, 32, 8, left},
            {POWER_SET_V_IN, control_kind::static_text, "", 198, 56, 20, 8, left},
            {POWER_SET_V_OUT_LABEL, control_kind::static_text, "SetV Out", 164, 65, 32, 8, left},
            {POWER_SET_V_OUT, control_kind::static_text, "", 198, 65, 20, 8, left},
        },
};
