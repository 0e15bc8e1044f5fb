// SPDX-License-Identifier: GPL-3.0-or-later
#include "trend/trend_choice.h"

#include <string>

#include "archive/archive_series.h"
#include "archive/archive_time.h"
#include "common/bwcc.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "resources/trend_choice_ids.h"

namespace {

// The view the open dialog works on (one modal dialog at a time).
trend_view* chosen_for = nullptr;
// Set only at the end of on_ok, so Cancel and refused entries leave it false.
bool changed = false;

// Fills the list in the order of all_series(), because on_ok uses the list position as an index
// into it. If the view's series is not among them, current stays -1, which selects nothing, and OK
// then asks for a channel.
void on_init(hwnd dialog) {
    const trend_view& view = *chosen_for;
    int current = -1;
    const std::vector<archive_series>& series = all_series();
    for (std::size_t i = 0; i < series.size(); ++i) {
        send_dlg_item_message(dialog, TREND_CHOICE_LIST, LB_ADDSTRING, 0,
                              reinterpret_cast<lparam>(series[i].name.c_str()));
        if (series[i].name == view.request.name) {
            current = static_cast<int>(i);
        }
    }
    send_dlg_item_message(dialog, TREND_CHOICE_LIST, LB_SETCURSEL, static_cast<wparam>(current), 0);
    set_dlg_item_text(dialog, TREND_CHOICE_FROM, format_archive_time(view.request.from_ms));
    set_dlg_item_text(dialog, TREND_CHOICE_TO, format_archive_time(view.request.to_ms));
}

void complain(hwnd dialog, const std::string& text) {
    bwcc_message_box(dialog, text, "Trend", MB_OK | MB_ICONEXCLAMATION);
}

// The time typed in field `id`, or a message naming it.
std::optional<std::int64_t> typed_time(hwnd dialog, int id, const char* end) {
    const std::string text = get_dlg_item_text(dialog, id);
    // The current time is passed along as the base for entries such as -30d.
    const std::optional<std::int64_t> time = parse_archive_time(text, archive_now_ms());
    if (!time) {
        complain(dialog, std::string("Cannot read the ") + end + " time \"" + text +
                             "\": give it in UTC as 2026-03-01T12:30, or back from now as -30d.");
    }
    return time;
}

// Checks the channel, both times and their order before changing the view. Each refusal shows one
// message and returns without ending the dialog, so the user can correct the entry.
void on_ok(hwnd dialog) {
    trend_view& view = *chosen_for;
    const lresult position = send_dlg_item_message(dialog, TREND_CHOICE_LIST, LB_GETCURSEL, 0, 0);
    const std::vector<archive_series>& series = all_series();
    // The list returns a negative position when nothing is selected.
    if (position < 0 || static_cast<std::size_t>(position) >= series.size()) {
        complain(dialog, "Choose a channel from the list.");
        return;
    }
    const std::optional<std::int64_t> from = typed_time(dialog, TREND_CHOICE_FROM, "from");
    if (!from) {
        return;
    }
    const std::optional<std::int64_t> to = typed_time(dialog, TREND_CHOICE_TO, "to");
    if (!to) {
        return;
    }
    // Equal times are refused too, as is a span from -1d to -30d, which would run backwards.
    if (*to <= *from) {
        complain(dialog, "The span must end after it begins.");
        return;
    }
    const std::string& name = series[static_cast<std::size_t>(position)].name;
    // The series is chosen again only when its name differs. This comes before the span is set, so
    // a series that cannot be chosen leaves the old span in place.
    if (name != view.request.name && !choose_trend_series(view, name)) {
        complain(dialog, "The archive has no " + name + ".");
        return;
    }
    set_trend_span_between(view, *from, *to);
    changed = true;
    end_dialog(dialog, 1);
}

lresult trend_choice_proc(hwnd dialog, unsigned message, wparam wp, lparam) {
    switch (message) {
        case WM_INITDIALOG:
            on_init(dialog);
            return 1;
        case WM_COMMAND:
            // A double click on a channel counts as OK and passes the same checks. The notice is
            // read from the high word of wp.
            if (low_word(wp) == IDOK ||
                (low_word(wp) == TREND_CHOICE_LIST && high_word(wp) == LBN_DBLCLK)) {
                on_ok(dialog);
            } else if (low_word(wp) == IDCANCEL) {
                end_dialog(dialog, 0);
            }
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// The dialog procedure gets the view through chosen_for, which is set only while the modal call
// runs. changed is cleared first because it would otherwise keep the result of the previous
// dialog.
bool choose_trend_channel_and_span(hwnd owner, trend_view& view) {
    chosen_for = &view;
    changed = false;
    bwcc_dialog_box(TREND_CHOICE_DIALOG, owner, trend_choice_proc);
    chosen_for = nullptr;
    return changed;
}
