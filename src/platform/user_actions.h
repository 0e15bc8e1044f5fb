// SPDX-License-Identifier: GPL-3.0-or-later
// User actions: the one door through which people reach the model. The Qt host
// turns each Qt event into one of these; tests call them as a user would act.
// An action on a window that is disabled, or that belongs to a disabled dialog
// (the owner of a running modal dialog), is ignored, as the screen would refuse it.
#pragma once

#include <string>
#include <vector>

#include "types.h"

namespace user {

// A click on a control: an automatic check box toggles, an automatic radio button
// marks itself and clears the rest of its group (a group runs from a WS_GROUP
// control to the next one); then the dialog gets WM_COMMAND (id, BN_CLICKED).
void click(hwnd control);
void click(hwnd dialog, int id);
// Replaces the text of an edit field (upper-cased for ES_UPPERCASE).
void type_text(hwnd dialog, int id, const std::string& text);
// Selects a list entry (LBN_SELCHANGE for LBS_NOTIFY lists); the double click
// selects it and then sends LBN_DBLCLK.
void select_entry(hwnd dialog, int id, int index);
void double_click_entry(hwnd dialog, int id, int index);
// Opening a window's menu: WM_INITMENU, so that the window marks and greys
// its items as they stand. Choosing an item opens the menu first, as a click
// in the menu bar does, and a greyed item is not chosen.
void open_menu(hwnd window);
void choose_menu_item(hwnd window, int id);
// Dragging the caption: WM_SYSCOMMAND SC_MOVE with the new top-left corner.
void move(hwnd window, int x, int y);
void resize(hwnd window, int width, int height);
void minimize(hwnd window);  // WM_SYSCOMMAND SC_MINIMIZE
void restore(hwnd window);   // WM_SYSCOMMAND SC_RESTORE
// The frame's close box or Alt+F4: WM_SYSCOMMAND SC_CLOSE.
void close(hwnd window);
void drop_files(hwnd window, const std::vector<std::string>& paths);
// Keys go to the window with the focus inside `window` (or `window` itself) as
// a posted WM_KEYDOWN; a dialog's keyboard handling (is_dialog_message) turns
// them into its OK or Cancel command.
void press_enter(hwnd window);
void press_escape(hwnd window);
// Tab (Shift+Tab with `backwards`) in a dialog: the focus moves to the next
// stop (platform/dialog_keys.h). The arrow keys (VK_LEFT to VK_DOWN) on a
// button move the focus within its group; landing on an automatic radio
// button marks it, as a click would.
void press_tab(hwnd dialog, bool backwards = false);
void press_arrow(hwnd dialog, unsigned key);
void focus(hwnd control);
// The mouse over an owner-drawn window's client area, at client pixels:
// pressing and releasing the left button, moving (with it held or not) and
// turning the wheel (`notches`, positive away from the user).
void press_mouse(hwnd window, int x, int y);
void release_mouse(hwnd window, int x, int y);
void move_mouse(hwnd window, int x, int y, bool button_held);
void turn_wheel(hwnd window, int x, int y, int notches);
// The same with the right button (WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON).
void press_right_mouse(hwnd window, int x, int y);
void release_right_mouse(hwnd window, int x, int y);
void move_mouse_right_held(hwnd window, int x, int y);

}  // namespace user
