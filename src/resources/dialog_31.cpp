// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 31: the Trend window's channel and span. The list holds every
// channel and field (not sorted: the channels first, in the graph's order);
// the span is typed as ISO 8601 UTC times or spans back from now.
#include "platform/messages.h"
#include "platform/window.h"
#include "resources/templates.h"
#include "resources/trend_choice_ids.h"

namespace {
constexpr unsigned long shown = WS_VISIBLE;
constexpr unsigned long stop = WS_VISIBLE | WS_TABSTOP;
}  // namespace

const dialog_template dialog_31 = {
    .number = TREND_CHOICE_DIALOG,
    .class_name = "bordlg",
    .caption = "Trend Channel and Span",
    .font_name = "",  // the system font
    .font_size = 0,
    .x = 31,
    .y = 40,
    .width = 236,
    .height = 140,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_NOIDLEMSG,
    .controls =
        {
            {-1, control_kind::static_text, "Channel", 6, 4, 120, 8, shown | SS_LEFT},
            {TREND_CHOICE_LIST, control_kind::list_box, "", 6, 14, 130, 120,
             LBS_NOTIFY | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
            {-1, control_kind::static_text, "From", 144, 4, 86, 8, shown | SS_LEFT},
            {TREND_CHOICE_FROM, control_kind::edit, "", 144, 14, 86, 12,
             stop | WS_BORDER | ES_AUTOHSCROLL},
            {-1, control_kind::static_text, "To", 144, 32, 86, 8, shown | SS_LEFT},
            {TREND_CHOICE_TO, control_kind::edit, "", 144, 42, 86, 12,
             stop | WS_BORDER | ES_AUTOHSCROLL},
            {-1, control_kind::static_text, "UTC, as 2026-03-01T12:30, or back from now, as -30d",
             144, 58, 86, 24, shown | SS_LEFT},
            // Faces drawn from the id: 1 OK, 2 Cancel.
            {IDOK, control_kind::picture_button, "OK", 146, 108, 38, 24, stop | BS_DEFPUSHBUTTON},
            {IDCANCEL, control_kind::picture_button, "Cancel", 190, 108, 38, 24, stop},
        },
};
