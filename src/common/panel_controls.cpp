// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/panel_controls.h"

#include "common/app_windows.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/window.h"

void set_panel_check(int id, int state) {
    if (windows.control_panel != 0 && is_window(windows.control_panel)) {
        send_dlg_item_message(windows.control_panel, id, BM_SETCHECK, static_cast<wparam>(state),
                              0);
    }
}

lresult close_through_panel(int id) {
    if (windows.control_panel != 0 && is_window(windows.control_panel)) {
        // The panel does the closing: this window's box is found by its id and clicked as the user
        // would, so its state and the panel's stay in step.
        user::click(get_dlg_item(windows.control_panel, id));
    }
    // The result is 1 even when no panel existed and nothing was clicked.
    return 1;
}
