// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard habits in a dialog: the focus starts on the first stop, Tab visits
// each control once and a radio group once (on its marked button), and the
// arrow keys move the mark within a radio group and the focus within others.
#include "platform/dialog_keys.h"

#include "window_test_support.h"

namespace window_tests {
namespace {

class keyboard_habits : public window_test {};

// The ids Tab visits from the focus on, `n` presses.
std::vector<int> tab_ids(hwnd dialog, int n, bool backwards = false) {
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
        user::press_tab(dialog, backwards);
        ids.push_back(get_dlg_ctrl_id(get_focus()));
    }
    return ids;
}

}  // namespace

TEST_F(keyboard_habits, the_focus_starts_on_the_first_stop_unless_the_procedure_placed_it) {
    procs.hook = [](hwnd, unsigned id, wparam, lparam) -> lresult {
        return id == WM_INITDIALOG ? 1 : PASS_ON;
    };
    make_dialog();
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), RADIO_A1);

    procs.hook = [](hwnd dialog, unsigned id, wparam, lparam) -> lresult {
        if (id == WM_INITDIALOG) {
            set_focus(get_dlg_item(dialog, UPPER_EDIT));
            return 0;  // the procedure set the focus itself
        }
        return PASS_ON;
    };
    make_dialog();
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), UPPER_EDIT);
    procs.hook = nullptr;
}

TEST_F(keyboard_habits, tab_visits_each_radio_group_once_on_its_marked_button) {
    const hwnd d = make_dialog();
    user::click(d, RADIO_A2);
    user::click(d, RADIO_B2);
    user::focus(get_dlg_item(d, RADIO_A2));
    // The static text is no stop.
    const std::vector<int> forward = {RADIO_B2,   AUTO_CHECK, PLAIN_CHECK, SORTED_LIST, PLAIN_LIST,
                                      QUIET_LIST, UPPER_EDIT, IDOK,        IDCANCEL,    RADIO_A2};
    EXPECT_EQ(tab_ids(d, 10), forward);
    EXPECT_EQ(tab_ids(d, 2, true), (std::vector<int>{IDCANCEL, IDOK}));
    // From a group with nothing marked, Tab lands on its first button.
    send_dlg_item_message(d, RADIO_A2, BM_SETCHECK, 0, 0);
    user::focus(get_dlg_item(d, IDCANCEL));
    EXPECT_EQ(tab_ids(d, 1), (std::vector<int>{RADIO_A1}));
}

TEST_F(keyboard_habits, arrows_move_the_mark_in_a_radio_group_and_wrap_at_its_ends) {
    const hwnd d = make_dialog();
    user::click(d, RADIO_A1);
    procs.log.clear();
    user::press_arrow(d, VK_DOWN);
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), RADIO_A2);
    EXPECT_EQ(check_of(d, RADIO_A2), 1);
    EXPECT_EQ(check_of(d, RADIO_A1), 0);
    ASSERT_EQ(count_of(WM_COMMAND), 1);  // reported as the click it stands for
    EXPECT_EQ(low_word(messages_of(WM_COMMAND)[0].wp), RADIO_A2);

    user::press_arrow(d, VK_RIGHT);
    user::press_arrow(d, VK_RIGHT);  // past A3: back to A1, never into group B
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), RADIO_A1);
    EXPECT_EQ(check_of(d, RADIO_A1), 1);
    EXPECT_EQ(check_of(d, RADIO_B1), 0);
    user::press_arrow(d, VK_UP);
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), RADIO_A3);

    // Among check boxes the arrows move the focus only.
    user::focus(get_dlg_item(d, AUTO_CHECK));
    user::press_arrow(d, VK_DOWN);
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), PLAIN_CHECK);
    EXPECT_EQ(check_of(d, AUTO_CHECK), 0);
    EXPECT_EQ(check_of(d, PLAIN_CHECK), 0);
}

}  // namespace window_tests
