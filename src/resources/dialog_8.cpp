// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 8: the Temperature window. One captioned box holds four columns of
// six rows; each value field's identifier is its label's plus 6.
#include "platform/messages.h"
#include "resources/temperature_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long label = WS_VISIBLE | SS_LEFT;
constexpr unsigned long value = WS_VISIBLE | SS_RIGHT;
constexpr unsigned long group = WS_VISIBLE | BSS_FRAME | BSS_CAPTION;

// Columns start every 47 units; a label is 24 wide ("Panel 1" is the longest)
// and its value, right-aligned so the decimal points line up, takes the 19
// after it ("-70.2" is the longest). The 4 units left before the next column
// keep a value from running into the next label.
constexpr int column_x[] = {5, 52, 99, 146};
constexpr int label_width = 24;
constexpr int value_width = 19;
constexpr int row_y[] = {11, 20, 29, 38, 47, 56};

control_template row_label(int value_id, const char* text, int column, int row) {
    return {value_id - TEMP_LABEL_OFFSET,
            control_kind::static_text,
            text,
            column_x[column],
            row_y[row],
            label_width,
            8,
            label};
}
control_template row_value(int value_id, int column, int row) {
    return {value_id,   control_kind::static_text,
            "",         column_x[column] + label_width,
            row_y[row], value_width,
            8,          value};
}
}  // namespace

const dialog_template dialog_8 = {
    .number = TEMPERATURE_DIALOG,
    .caption = "Temperature",
    .font_name = "",  // the system font
    .font_size = 0,
    .x = 0,
    .y = 0,
    .width = 196,
    .height = 66,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {TEMP_FRAME, control_kind::shade, "Temperature [Celcius]", 1, 1, 194, 64, group},
            row_label(TEMP_TOP, "Top", 0, 0),
            row_value(TEMP_TOP, 0, 0),
            row_label(TEMP_SERI, "SERI", 0, 1),
            row_value(TEMP_SERI, 0, 1),
            row_label(TEMP_PANEL_1, "Panel 1", 0, 2),
            row_value(TEMP_PANEL_1, 0, 2),
            row_label(TEMP_PANEL_3, "Panel 3", 0, 3),
            row_value(TEMP_PANEL_3, 0, 3),
            row_label(TEMP_PANEL_5, "Panel 5", 0, 4),
            row_value(TEMP_PANEL_5, 0, 4),
            row_label(TEMP_BOTTOM, "Bottom", 0, 5),
            row_value(TEMP_BOTTOM, 0, 5),
            row_label(TEMP_WALL_1, "Wall 1", 1, 0),
            row_value(TEMP_WALL_1, 1, 0),
            row_label(TEMP_WALL_2, "Wall 2", 1, 1),
            row_value(TEMP_WALL_2, 1, 1),
            row_label(TEMP_NUT_3, "Nut 3", 1, 2),
            row_value(TEMP_NUT_3, 1, 2),
            row_label(TEMP_HELIUM, "Helium", 1, 3),
            row_value(TEMP_HELIUM, 1, 3),
            row_label(TEMP_N2O4, "N2O4", 1, 4),
            row_value(TEMP_N2O4, 1, 4),
            row_label(TEMP_UDMH, "UDMH", 1, 5),
            row_value(TEMP_UDMH, 1, 5),
            row_label(TEMP_B_TX, "B TX", 2, 0),
            row_value(TEMP_B_TX, 2, 0),
            row_label(TEMP_B_RX, "B RX", 2, 1),
            row_value(TEMP_B_RX, 2, 1),
            row_label(TEMP_BCR, "BCR", 2, 2),
            row_value(TEMP_BCR, 2, 2),
            row_label(TEMP_MBAT, "MBAT", 2, 3),
            row_value(TEMP_MBAT, 2, 3),
            row_label(TEMP_ABAT_1, "ABAT 1", 2, 4),
            row_value(TEMP_ABAT_1, 2, 4),
            row_label(TEMP_ABAT_2, "ABAT 2", 2, 5),
            row_value(TEMP_ABAT_2, 2, 5),
            row_label(TEMP_L_TX, "L TX", 3, 0),
            row_value(TEMP_L_TX, 3, 0),
            row_label(TEMP_L_RX, "L RX", 3, 1),
            row_value(TEMP_L_RX, 3, 1),
            row_label(TEMP_S_TX, "S TX", 3, 2),
            row_value(TEMP_S_TX, 3, 2),
            row_label(TEMP_RUDAK, "RUDAK", 3, 3),
            row_value(TEMP_RUDAK, 3, 3),
            row_label(TEMP_SEU, "SEU", 3, 4),
            row_value(TEMP_SEU, 3, 4),
            row_label(TEMP_IHU, "IHU", 3, 5),
            row_value(TEMP_IHU, 3, 5),
        },
};
