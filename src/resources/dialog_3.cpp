// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 3: the message window. Eight lines of 64 fixed-pitch characters in
// one box; the control panel sets the caption to the type shown.
#include "platform/messages.h"
#include "resources/message_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long line = WS_VISIBLE | SS_LEFT;

// Courier's characters are all one width, 4 units, so 258 units hold 64 of
// them with a little to spare.
control_template text_line(int index) {
    return {
        MESSAGE_FIRST_LINE + index, control_kind::static_text, "", 5, 4 + 8 * index, 258, 8, line};
}
}  // namespace

const dialog_template dialog_3 = {
    .number = MESSAGE_DIALOG,
    .caption = "",
    .font_name = "Courier",
    .font_size = 10,
    .x = 0,
    .y = 0,
    .width = 268,
    .height = 72,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {-1, control_kind::shade, "", 2, 2, 264, 68, WS_VISIBLE | BSS_FRAME},
            text_line(0),
            text_line(1),
            text_line(2),
            text_line(3),
            text_line(4),
            text_line(5),
            text_line(6),
            text_line(7),
        },
};
