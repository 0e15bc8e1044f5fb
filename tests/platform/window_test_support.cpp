// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_test_support.h"

#include <algorithm>

namespace window_tests {

// Backs the window tests with logging procedures, three dialog templates and a menu. A message
// that reaches either logging procedure goes through run_hook, which appends it to procs.log and
// then lets the test's hook answer it or pass it on; messages_of and count_of read that log back.
// The window_test constructor resets the model before it sets the templates and registers the
// classes. Both it and the destructor clear procs, so no log or hook carries over into the next
// test.
proc_state procs;

namespace {

constexpr unsigned long shown = WS_VISIBLE;
constexpr unsigned long group = WS_VISIBLE | WS_GROUP;

// The order of the rows matters: a control with WS_GROUP starts a group that runs up to the next
// one with it. A1 to A3 form one group, B1 and B2 the next, and AUTO_CHECK closes the second by
// starting its own.
const dialog_template controls_dialog = {
    .number = CONTROLS_DIALOG,
    .caption = "Controls",
    .font_name = "",
    .font_size = 0,
    .x = 10,
    .y = 20,
    .width = 200,
    .height = 100,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {RADIO_A1, control_kind::auto_radio_button, "A1", 4, 4, 40, 10, group},
            {RADIO_A2, control_kind::auto_radio_button, "A2", 4, 14, 40, 10, shown},
            {RADIO_A3, control_kind::auto_radio_button, "A3", 4, 24, 40, 10, shown},
            {RADIO_B1, control_kind::auto_radio_button, "B1", 50, 4, 40, 10, group},
            {RADIO_B2, control_kind::auto_radio_button, "B2", 50, 14, 40, 10, shown},
            {AUTO_CHECK, control_kind::auto_check_box, "Auto", 100, 4, 40, 10, group},
            {PLAIN_CHECK, control_kind::check_box, "Plain", 100, 14, 40, 10, shown},
            {SORTED_LIST, control_kind::list_box, "", 4, 40, 60, 40, group | LBS_SORT | LBS_NOTIFY},
            {PLAIN_LIST, control_kind::list_box, "", 70, 40, 60, 40, shown | LBS_NOTIFY},
            {QUIET_LIST, control_kind::list_box, "", 140, 40, 50, 40, shown},
            {UPPER_EDIT, control_kind::edit, "", 4, 84, 60, 12, shown | ES_UPPERCASE},
            {LABEL, control_kind::static_text, "Label", 70, 84, 60, 12, shown},
            {IDOK, control_kind::picture_button, "", 150, 4, 32, 20, group},
            {IDCANCEL, control_kind::picture_button, "", 150, 28, 32, 20, shown},
        },
};

const dialog_template plain_dialog = {
    .number = PLAIN_DIALOG,
    .caption = "Plain",
    .font_name = "MS Sans Serif",
    .font_size = 8,
    .x = 8,
    .y = 8,
    .width = 80,
    .height = 40,
    .style = WS_POPUP | WS_CAPTION,
    .controls =
        {
            {IDOK, control_kind::picture_button, "", 4, 4, 32, 20, group},
            {IDCANCEL, control_kind::picture_button, "", 40, 4, 32, 20, shown},
        },
};

// The default style is on the second button, not on IDOK, so a test can tell a default found by
// style from one assumed by id or position.
const dialog_template default_dialog = {
    .number = DEFAULT_DIALOG,
    .caption = "Default",
    .font_name = "",
    .font_size = 0,
    .x = 0,
    .y = 0,
    .width = 80,
    .height = 40,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {IDOK, control_kind::push_button, "OK", 4, 4, 32, 14, group},
            {DEFAULT_BUTTON, control_kind::push_button, "Go", 40, 4, 32, 14,
             shown | BS_DEFPUSHBUTTON},
        },
};

// Both popups and the separator have id 0, so only Open, Exit and Grid can be told apart by id.
const menu_template test_menu = {
    .number = TEST_MENU,
    .items =
        {
            {0,
             "File",
             false,
             false,
             {{MENU_OPEN, "Open", false, false, {}},
              {0, "", true, false, {}},
              {MENU_EXIT, "Exit", false, false, {}}}},
            {0, "View", false, false, {{MENU_GRID, "Grid", false, true, {}}}},
        },
};

// The pointers returned are to constants that live as long as the program; an unknown number gives
// nullptr.
const dialog_template* test_dialogs(int number) {
    for (const dialog_template* tpl : {&controls_dialog, &plain_dialog, &default_dialog}) {
        if (tpl->number == number) {
            return tpl;
        }
    }
    return nullptr;
}

const menu_template* test_menus(int number) {
    return number == TEST_MENU ? &test_menu : nullptr;
}

// The message is logged before the hook runs, so a hook that calls count_of already counts the
// message it is handling. With no hook set, everything is passed on.
lresult run_hook(hwnd window, unsigned id, wparam wp, lparam lp) {
    procs.log.push_back({window, id, wp, lp});
    return procs.hook ? procs.hook(window, id, wp, lp) : PASS_ON;
}

}  // namespace

// A dialog procedure answers 0 for a message it did not handle, so PASS_ON becomes 0 here, whereas
// logging_window_proc must call the default procedure itself.
lresult logging_dialog_proc(hwnd window, unsigned id, wparam wp, lparam lp) {
    const lresult result = run_hook(window, id, wp, lp);
    return result == PASS_ON ? 0 : result;
}

lresult logging_window_proc(hwnd window, unsigned id, wparam wp, lparam lp) {
    const lresult result = run_hook(window, id, wp, lp);
    return result == PASS_ON ? default_window_proc(window, id, wp, lp) : result;
}

std::vector<logged> messages_of(unsigned id) {
    std::vector<logged> found;
    std::copy_if(procs.log.begin(), procs.log.end(), std::back_inserter(found),
                 [&](const logged& m) { return m.id == id; });
    return found;
}

int count_of(unsigned id) {
    return static_cast<int>(messages_of(id).size());
}

void spy_host::window_changed(hwnd window, window_change what) {
    changes.emplace_back(window, what);
    if (what == window_change::destroyed) {
        // Looked up during the notification, because afterwards nobody could tell whether the
        // record still existed at that moment.
        record_seen_when_destroyed.push_back(find_window(window) != nullptr);
    }
}

bool spy_host::changed(hwnd window, window_change what) const {
    return std::find(changes.begin(), changes.end(), std::make_pair(window, what)) != changes.end();
}

window_test::window_test() {
    reset_windows();
    procs = {};
    set_template_source(test_dialogs, test_menus);
    register_class({"test", 0, logging_window_proc, 0});
    register_class({"with menu", 0, logging_window_proc, TEST_MENU});
    // Cleared last, so nothing noted during the steps above counts as the test's own.
    host.changes.clear();
    host.record_seen_when_destroyed.clear();
}

window_test::~window_test() {
    // Messages caused by this reset land in procs and are dropped with it on the next line.
    reset_windows();
    procs = {};
}

hwnd window_test::make_window(unsigned long style, hwnd owner) {
    return create_window("test", "Test", style, 100, 50, 300, 200, owner);
}

hwnd window_test::make_dialog(int number, hwnd owner, lparam init) {
    return create_dialog(number, owner, logging_dialog_proc, init);
}

}  // namespace window_tests
