// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 20: the select-graph dialog. The list is not sorted, so channels come
// first in table order and the WOD sets follow in file order.
#include "platform/messages.h"
#include "platform/window.h"
#include "resources/select_graph_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long shown = WS_VISIBLE;
constexpr unsigned long button = WS_VISIBLE | WS_TABSTOP;
}  // namespace

const dialog_template dialog_20 = {
    .number = SELECT_GRAPH_DIALOG,
    .class_name = "bordlg",
    .caption = "Select Graph",
    .font_name = "",  // the system font
    .font_size = 0,
    .x = 31,
    .y = 66,
    .width = 161,
    .height = 108,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_NOIDLEMSG,
    .controls =
        {
            // The list notifies and nothing else: it is not sorted.
            {SELECT_GRAPH_LIST, control_kind::list_box, "", 6, 6, 106, 96,
             LBS_NOTIFY | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
            {102, control_kind::shade, "", 3, 3, 112, 102, shown},
            {103, control_kind::shade, "", 119, 0, 1, 108, shown | BSS_VLINE},
            // Faces drawn from the id: 1 OK, 2 Cancel.
            {IDOK, control_kind::picture_button, "OK", 123, 26, 32, 20, button | BS_DEFPUSHBUTTON},
            {IDCANCEL, control_kind::picture_button, "Cancel", 123, 62, 32, 20, button},
        },
};
