// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 13: the block filters.
#include "platform/messages.h"
#include "resources/filters_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long shown = WS_VISIBLE;
// Adds WS_TABSTOP, so the keyboard can reach the check boxes and the two buttons; the frame and
// the dividing line take plain shown and are skipped.
constexpr unsigned long box = WS_VISIBLE | WS_TABSTOP;
}  // namespace

// The order of the controls matters: WS_GROUP on the K box and again on IDOK splits the check
// boxes from the buttons for the arrow keys. The rows are 10 units apart, the last from 68 to 78
// inside a frame that ends at 81, so another row would need a taller frame and dialog.
const dialog_template dialog_13 = {
    .number = FILTERS_DIALOG,
    .caption = "Filters",
    .font_name = "",  // the system font
    .font_size = 0,
    .x = 67,
    .y = 13,
    .width = 121,
    .height = 84,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {FILTERS_K_BOX, control_kind::auto_check_box, "K Blocks", 7, 8, 39, 10, box | WS_GROUP},
            {FILTERS_L_BOX, control_kind::auto_check_box, "L Blocks", 7, 18, 39, 10, box},
            {FILTERS_M_BOX, control_kind::auto_check_box, "M Blocks", 7, 28, 39, 10, box},
            {FILTERS_N_BOX, control_kind::auto_check_box, "N Blocks", 7, 38, 39, 10, box},
            {FILTERS_Q_BOX, control_kind::auto_check_box, "Q Blocks", 7, 48, 39, 10, box},
            {FILTERS_Y_BOX, control_kind::auto_check_box, "Y Blocks", 7, 58, 39, 10, box},
            {FILTERS_ANY_CRC_BOX, control_kind::auto_check_box, "Good or Bad CRC", 7, 68, 67, 10,
             box},
            {IDOK, control_kind::picture_button, "", 84, 15, 32, 20, box | WS_GROUP},
            {IDCANCEL, control_kind::picture_button, "", 84, 49, 32, 20, box},
            {106, control_kind::shade, "", 4, 6, 73, 75, shown | BSS_FRAME},
            {109, control_kind::shade, "", 80, 0, 2, 84, shown | BSS_VLINE},
        },
};
