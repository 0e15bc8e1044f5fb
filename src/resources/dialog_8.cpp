// Dialog 8: the Temperature window. One captioned box holds four columns of
// six rows; each value field's identifier is its label's plus 6.
#include "platform/messages.h"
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

control_template row_label(int id, const char* text, int column, int row) {
    return {id,   control_kind::static_text, text, column_x[column], row_y[row], label_width, 8,
            label};
}
control_template row_value(int label_id, int column, int row) {
    return {label_id + 6,
            control_kind::static_text,
            "",
            column_x[column] + label_width,
            row_y[row],
            value_width,
            8,
            value};
}
}  // namespace

const dialog_template dialog_8 = {
    .number = 8,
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
            {149, control_kind::shade, "Temperature [Celcius]", 1, 1, 194, 64, group},
            row_label(101, "Top", 0, 0),
            row_value(101, 0, 0),
            row_label(102, "SERI", 0, 1),
            row_value(102, 0, 1),
            row_label(103, "Panel 1", 0, 2),
            row_value(103, 0, 2),
            row_label(104, "Panel 3", 0, 3),
            row_value(104, 0, 3),
            row_label(105, "Panel 5", 0, 4),
            row_value(105, 0, 4),
            row_label(106, "Bottom", 0, 5),
            row_value(106, 0, 5),
            row_label(113, "Wall 1", 1, 0),
            row_value(113, 1, 0),
            row_label(114, "Wall 2", 1, 1),
            row_value(114, 1, 1),
            row_label(115, "Nut 3", 1, 2),
            row_value(115, 1, 2),
            row_label(116, "Helium", 1, 3),
            row_value(116, 1, 3),
            row_label(117, "N2O4", 1, 4),
            row_value(117, 1, 4),
            row_label(118, "UDMH", 1, 5),
            row_value(118, 1, 5),
            row_label(125, "B TX", 2, 0),
            row_value(125, 2, 0),
            row_label(126, "B RX", 2, 1),
            row_value(126, 2, 1),
            row_label(127, "BCR", 2, 2),
            row_value(127, 2, 2),
            row_label(128, "MBAT", 2, 3),
            row_value(128, 2, 3),
            row_label(129, "ABAT 1", 2, 4),
            row_value(129, 2, 4),
            row_label(130, "ABAT 2", 2, 5),
            row_value(130, 2, 5),
            row_label(137, "L TX", 3, 0),
            row_value(137, 3, 0),
            row_label(138, "L RX", 3, 1),
            row_value(138, 3, 1),
            row_label(139, "S TX", 3, 2),
            row_value(139, 3, 2),
            row_label(140, "RUDAK", 3, 3),
            row_value(140, 3, 3),
            row_label(141, "SEU", 3, 4),
            row_value(141, 3, 4),
            row_label(142, "IHU", 3, 5),
            row_value(142, 3, 5),
        },
};
