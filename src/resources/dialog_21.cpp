// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 21: the serial device for a COM port, chosen from those found.
#include "platform/messages.h"
#include "resources/serial_device_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long shown = WS_VISIBLE;
constexpr unsigned long button = WS_VISIBLE | WS_TABSTOP;
// In the order found: the default device first, then by kind and number.
constexpr unsigned long list = WS_VISIBLE | WS_TABSTOP | WS_BORDER | LBS_NOTIFY | WS_VSCROLL;
}  // namespace

const dialog_template dialog_21 = {
    .number = SERIAL_DEVICE_DIALOG,
    .caption = "Serial Device",
    .font_name = "",  // the system font, as the Options window
    .font_size = 0,
    .x = 20,
    .y = 20,
    .width = 220,
    .height = 124,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
    .controls =
        {
            {SERIAL_DEVICE_PROMPT, control_kind::static_text, "", 6, 5, 208, 9, shown | SS_LEFT},
            {SERIAL_DEVICE_LIST, control_kind::list_box, "", 6, 16, 208, 66, list},
            {SERIAL_DEVICE_PROBLEM, control_kind::static_text, "", 6, 85, 208, 9, shown | SS_LEFT},
            {-1, control_kind::shade, "", 0, 97, 220, 1, shown | BSS_HLINE},
            {IDOK, control_kind::picture_button, "", 56, 101, 32, 20,
             button | BS_DEFPUSHBUTTON | WS_GROUP},
            {IDCANCEL, control_kind::picture_button, "", 132, 101, 32, 20, button},
        },
};
