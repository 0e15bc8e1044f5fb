// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_templates.h"

#include "platform/platform.h"

// Gives the Qt tests their own dialogs and menu, with two window procedures that record what
// reaches them. install_test_templates passes the lookups test_dialog and test_menu to the
// platform, so a number given to create_dialog or to a window class resolves to the constants
// below. Both procedures write to the one global log, so commands from dialogs and from drawn
// windows land in the same list. Neither procedure clears it: the install call does, and belongs
// before a test opens its first window.
test_proc_log test_log;

namespace {

constexpr unsigned long V = WS_VISIBLE;

// The radio buttons form one group because One carries WS_GROUP and Two and Three follow it
// directly, so keep these rows together. The frame ends at y 54, the line lies at 56 and the
// picture buttons start at 60.
const dialog_template kinds_dialog = {
    .number = KINDS_DIALOG,
    .class_name = "bordlg",
    .caption = "Kinds \xB0",
    .font_name = "",
    .font_size = 0,
    .x = 10,
    .y = 10,
    .width = 200,
    .height = 104,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
    .controls =
        {
            {IDOK, control_kind::picture_button, "OK", 10, 60, 32, 20, V | BS_DEFPUSHBUTTON},
            {IDCANCEL, control_kind::picture_button, "Cancel", 50, 60, 32, 20, V},
            {KINDS_HELP_BUTTON, control_kind::picture_button, "Help", 90, 60, 32, 20, V},
            {KINDS_NEXT_BUTTON, control_kind::picture_button, "Next", 130, 60, 16, 16, V,
             button_bitmap::step_forward},
            {KINDS_LAST_BUTTON, control_kind::picture_button, "Last", 150, 60, 16, 16, V,
             button_bitmap::step_back},
            {KINDS_PAUSE_BUTTON, control_kind::picture_button, "", 170, 60, 16, 16, V,
             button_bitmap::pause},
            {KINDS_AUTO_CHECK, control_kind::auto_check_box, "Auto", 8, 14, 40, 10, V},
            {KINDS_PLAIN_CHECK, control_kind::check_box, "Plain", 8, 26, 40, 10, V},
            {KINDS_RADIO_ONE, control_kind::auto_radio_button, "One", 52, 14, 34, 10, V | WS_GROUP},
            {KINDS_RADIO_TWO, control_kind::auto_radio_button, "Two", 52, 26, 34, 10, V},
            {KINDS_RADIO_THREE, control_kind::auto_radio_button, "Three", 52, 38, 34, 10, V},
            {KINDS_LEFT_TEXT, control_kind::static_text, "Left", 92, 14, 40, 8, V | SS_LEFT},
            {KINDS_CENTRED_TEXT, control_kind::static_text, "Mid", 92, 26, 40, 8, V | SS_CENTER},
            {KINDS_RIGHT_TEXT, control_kind::static_text, "Right", 92, 38, 40, 8, V | SS_RIGHT},
            {KINDS_FRAME, control_kind::shade, "Frame", 2, 2, 196, 52, V | BSS_FRAME | BSS_CAPTION},
            {KINDS_LINE, control_kind::shade, "", 2, 56, 196, 1, V | BSS_HLINE},
            {KINDS_EDIT, control_kind::edit, "", 140, 12, 54, 12, V | ES_UPPERCASE},
            {KINDS_LIST, control_kind::list_box, "", 140, 26, 54, 26,
             V | LBS_SORT | LBS_NOTIFY | WS_VSCROLL},
            {KINDS_PUSH_BUTTON, control_kind::push_button, "Push", 10, 86, 40, 14, V},
        },
};

// Four units hold one fixed-pitch character, so 64 characters need 256 units and the 258-unit text
// has 2 to spare. A narrower control would cut the line that a test puts in it.
const dialog_template fixed_dialog = {
    .number = FIXED_DIALOG,
    .class_name = "bordlg",
    .caption = "Fixed",
    .font_name = "Courier",
    .font_size = 10,
    .x = 0,
    .y = 0,
    .width = 268,
    .height = 20,
    .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
    .controls = {{101, control_kind::static_text, "", 5, 6, 258, 8, V}},
};

// Ids 1 and 2 are the usual values of IDOK and IDCANCEL, which is what lets test_dialog_proc end
// this dialog on either button.
const dialog_template modal_dialog = {
    .number = MODAL_DIALOG,
    .class_name = "bordlg",
    .caption = "Modal",
    .font_name = "",
    .font_size = 0,
    .x = 20,
    .y = 20,
    .width = 90,
    .height = 30,
    .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
    .controls =
        {
            {1, control_kind::picture_button, "OK", 5, 5, 32, 20, V | BS_DEFPUSHBUTTON},
            {2, control_kind::picture_button, "Cancel", 50, 5, 32, 20, V},
        },
};

// Auto Scale starts marked, so the first command 111 takes its mark away.
const menu_template menu = {
    .number = TEST_MENU,
    .items =
        {
            {0,
             "&Graph",
             false,
             false,
             {{201, "&Load", false, false, {}},
              {0, "", true, false, {}},
              {111, "Auto &Scale", false, true, {}}}},
        },
};

}  // namespace

// Returns a pointer to a constant that lives as long as the program; an unknown number gives null.
const dialog_template* test_dialog(int number) {
    for (const dialog_template* t : {&kinds_dialog, &fixed_dialog, &modal_dialog}) {
        if (t->number == number) {
            return t;
        }
    }
    return nullptr;
}

const menu_template* test_menu(int number) {
    return number == TEST_MENU ? &menu : nullptr;
}

void install_test_templates() {
    set_template_source(test_dialog, test_menu);
    test_log = {};
}

lresult test_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_INITDIALOG:
            return 1;
        case WM_COMMAND:
            test_log.commands.push_back(low_word(wp));
            // The notification code travels in the high half of lp: 0x00020005 gives 2. One entry
            // goes into each list per command, so equal indexes belong together as long as only
            // dialogs log commands.
            test_log.notifications.push_back(high_word(static_cast<std::uint32_t>(lp)));
            if (low_word(wp) == IDOK || low_word(wp) == IDCANCEL) {
                end_dialog(window, low_word(wp));
            }
            return 1;
        case WM_DROPFILES:
            ++test_log.drops;
            // Index 0xFFFF asks for the number of files instead of a name, hence no buffer. This
            // must come before drag_finish, which gives up the drop handle.
            test_log.dropped_files = drag_query_file(wp, 0xFFFF, nullptr, 0);
            drag_finish(wp);
            return 1;
        case WM_CLOSE:
            ++test_log.closes;
            destroy_window(window);
            return 1;
        default:
            return 0;
    }
}

lresult test_window_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_PAINT: {
            ++test_log.paints;
            paint_surface& surface = begin_paint(window);
            // The tests sample these places: (20, 20) lies on the diagonal, the text starts at x
            // 50, clear of the line's end at 40, and (200, 150) stays background.
            surface.move_to(0, 0);
            surface.line_to(40, 40);
            surface.draw_text("Orbit 12", {50, 5, 150, 30}, DT_LEFT | DT_SINGLELINE);
            end_paint(window);
            return 0;
        }
        case WM_COMMAND:
            test_log.commands.push_back(low_word(wp));
            if (low_word(wp) == 111) {
                check_menu_item(window, 111,
                                menu_item_checked(window, 111) ? MF_UNCHECKED : MF_CHECKED);
            }
            return 0;
        default:
            return default_window_proc(window, message, wp, lp);
    }
}
