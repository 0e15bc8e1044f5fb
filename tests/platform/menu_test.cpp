// SPDX-License-Identifier: GPL-3.0-or-later
// Menu bars copied from the class's menu template.
#include "window_test_support.h"

using namespace window_tests;

namespace {

// Each test starts with a visible window of the class that has a menu. Marks are set and read
// through the window handle and the item's command number, while choosing an item shows up as a
// WM_COMMAND in the procedures' log.
class menus : public window_test {
protected:
    hwnd window =
        create_window("with menu", "Graph", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0);
};

TEST_F(menus, AWindowGetsItsOwnCopyOfTheClassMenu) {
    // A second window of the same class shows whether a mark is changed in one window's copy or in
    // something both share.
    const hwnd other =
        create_window("with menu", "Graph 2", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0);
    const window_record* record = find_window(window);
    ASSERT_EQ(record->menu.size(), 2u);
    EXPECT_EQ(record->menu[0].text, "File");
    EXPECT_TRUE(record->menu[0].popup[1].separator);
    EXPECT_TRUE(menu_item_checked(window, MENU_GRID));  // the template's mark
    check_menu_item(window, MENU_GRID, MF_UNCHECKED);
    EXPECT_FALSE(menu_item_checked(window, MENU_GRID));
    EXPECT_TRUE(menu_item_checked(other, MENU_GRID));
    // A window from make_window has no menu, and its bar is simply empty.
    EXPECT_TRUE(find_window(make_window())->menu.empty());
}

TEST_F(menus, CheckingAnItemNotifiesTheHost) {
    // Creating the window may have left changes of its own, so the list is emptied first.
    host.changes.clear();
    EXPECT_TRUE(check_menu_item(window, MENU_OPEN, MF_CHECKED));
    EXPECT_TRUE(menu_item_checked(window, MENU_OPEN));
    EXPECT_TRUE(host.changed(window, window_change::menu));
    // An unknown item and a missing window are both reported as failure.
    EXPECT_FALSE(check_menu_item(window, 999, MF_CHECKED));
    EXPECT_FALSE(check_menu_item(0, MENU_OPEN, MF_CHECKED));
}

TEST_F(menus, ChoosingAnItemSendsItsCommand) {
    procs.log.clear();
    user::choose_menu_item(window, MENU_EXIT);
    user::choose_menu_item(window, 999);  // not in the menu
    const auto commands = messages_of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // The item's number travels in wp; lp is 0, which by Windows custom tells a menu command from
    // one sent by a control.
    EXPECT_EQ(commands[0].wp, static_cast<wparam>(MENU_EXIT));
    EXPECT_EQ(commands[0].lp, 0);
    enable_window(window, false);
    user::choose_menu_item(window, MENU_EXIT);
    // The count is still 1: a disabled window gets no command from its menu.
    EXPECT_EQ(count_of(WM_COMMAND), 1);
}

}  // namespace
