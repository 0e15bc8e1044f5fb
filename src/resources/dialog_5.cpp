// Dialog 5: the Power window. Three tall boxes (currents, voltages, powers),
// then the array currents in two columns of three and the BCR box under them.
#include "platform/messages.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long left = WS_VISIBLE | SS_LEFT;
constexpr unsigned long centred = WS_VISIBLE | SS_CENTER;
constexpr unsigned long right = WS_VISIBLE | SS_RIGHT;
constexpr unsigned long group = WS_VISIBLE | BSS_FRAME | BSS_CAPTION;
// "Bat Net" is computed by the power decoder but shown only in the Status window.
constexpr unsigned long hidden = SS_LEFT;
constexpr unsigned long hidden_right = SS_RIGHT;

constexpr int row_y[] = {10, 18, 26, 34, 42, 50, 58, 66};

struct column {
    int label_x, label_width, value_x, value_width;
};
// Value widths: currents four characters ("5825"), Bat Ch six ("-718.4", seven
// only when the consumers draw far more than the BCR gives); voltages and
// powers up to five ("113.5"). The fourth column is as wide as the array box's
// caption needs.
constexpr column currents = {3, 27, 31, 24};
constexpr column voltages = {59, 26, 85, 20};
constexpr column powers = {109, 27, 137, 22};
constexpr column array_a = {164, 9, 173, 17};
constexpr column array_b = {194, 11, 205, 18};

control_template row_label(const column& c, int row, const char* text, unsigned long style = left,
                           int id = -1) {
    return {id, control_kind::static_text, text, c.label_x, row_y[row], c.label_width, 8, style};
}
control_template row_value(const column& c, int row, int id, unsigned long style = right) {
    return {id, control_kind::static_text, "", c.value_x, row_y[row], c.value_width, 8, style};
}
}  // namespace

const dialog_template dialog_5 = {
    .number = 5,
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
            row_value(currents, 0, 108),
            row_label(currents, 1, "BCR out"),
            row_value(currents, 1, 110),
            row_label(currents, 2, "14V ST"),
            row_value(currents, 2, 111),
            row_label(currents, 3, "IHU 10V"),
            row_value(currents, 3, 113),
            row_label(currents, 4, "S+LIU"),
            row_value(currents, 4, 112),
            row_label(currents, 5, "Bat Ch"),
            row_value(currents, 5, 129),
            row_label(currents, 6, "Bat Net", hidden),
            row_value(currents, 6, 123, hidden_right),

            {105, control_kind::shade, "Voltage [V]", 57, 1, 50, 76, group},
            row_label(voltages, 0, "BCR in"),
            row_value(voltages, 0, 209),
            row_label(voltages, 1, "BCR Out"),
            row_value(voltages, 1, 210),
            row_label(voltages, 2, "14V ST"),
            row_value(voltages, 2, 211),
            row_label(voltages, 3, "IHU 10V"),
            row_value(voltages, 3, 213),
            row_label(voltages, 4, "9v B"),
            row_value(voltages, 4, 109),
            row_label(voltages, 5, "9v L"),
            row_value(voltages, 5, 128),
            row_label(voltages, 6, "A Bat"),
            row_value(voltages, 6, 212),
            row_label(voltages, 7, "Battery"),
            row_value(voltages, 7, 120),

            {118, control_kind::shade, "Power [W]", 107, 1, 54, 76, group},
            row_label(powers, 0, "Panels"),
            row_value(powers, 0, 136),
            row_label(powers, 1, "BCR Out"),
            row_value(powers, 1, 137),
            row_label(powers, 2, "Tpdr"),
            row_value(powers, 2, 138),
            row_label(powers, 3, "S+LIU"),
            row_value(powers, 3, 139),
            row_label(powers, 4, "B Tx"),
            row_value(powers, 4, 114),
            row_label(powers, 5, "L Tx"),
            {115, control_kind::static_text, "0.0", powers.value_x, row_y[5], powers.value_width, 8,
             right},

            {107, control_kind::shade, "Array Currents [ma]", 161, 1, 66, 35, group},
            row_label(array_a, 0, "P 1"),
            row_value(array_a, 0, 308),
            row_label(array_a, 1, "P 2"),
            row_value(array_a, 1, 309),
            row_label(array_a, 2, "P 3"),
            row_value(array_a, 2, 310),
            row_label(array_b, 0, "P 4"),
            row_value(array_b, 0, 311),
            row_label(array_b, 1, "P 5"),
            row_value(array_b, 1, 312),
            row_label(array_b, 2, "P 6"),
            row_value(array_b, 2, 313),

            // "BCR <active> on <count> <count>", then the two set points.
            {-1, control_kind::shade, "BCR", 161, 37, 66, 40, group},
            {124, control_kind::static_text, "BCR", 164, 47, 14, 8, left},
            {131, control_kind::static_text, "", 179, 47, 6, 8, centred},
            {-1, control_kind::static_text, "on", 186, 47, 9, 8, left},
            {116, control_kind::static_text, "", 196, 47, 14, 8, right},
            {117, control_kind::static_text, "", 211, 47, 14, 8, right},
            {125, control_kind::static_text, "SetV In", 164, 56, 32, 8, left},
            {127, control_kind::static_text, "", 198, 56, 20, 8, left},
            {126, control_kind::static_text, "SetV Out", 164, 65, 32, 8, left},
            {130, control_kind::static_text, "", 198, 65, 20, 8, left},
        },
};
