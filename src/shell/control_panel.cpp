// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel: dialog 1, lying exactly on the main window. It opens the
// serial port when it initialises, follows the main window, and passes its
// system commands to it, so moving, minimising and closing the panel act on
// the main window (and through it on the whole program).
#include "shell/control_panel.h"

#include "common/app_windows.h"
#include "intake/serial_port.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "shell/panel_handlers.h"
#include "shell/settings.h"

namespace {

void init_panel(hwnd panel) {
    windows.control_panel = panel;
    set_stands_for_owner(panel, true);  // the main window under it is not drawn
    open_comm_port();  // a failure has shown its message; the panel works on without input
    rect bounds;
    get_window_rect(panel, bounds);
    const rect at = placed_bounds(positions.main, bounds, panel);
    move_window(windows.main_window, at.left, at.top, at.width(), at.height(), true);
    move_window(panel, at.left, at.top, at.width(), at.height(), true);
    send_dlg_item_message(panel, PANEL_OFF_RADIO, BM_SETCHECK, 1, 0);
    drag_accept_files(panel, true);
}

// Sent when the panel moves and when the main window moves: the panel comes
// to rest on the main window, and "Main Left"/"Main Top" end at that place.
void follow_main_window(hwnd panel) {
    // Before its initialisation the panel does not know its place yet.
    if (panel != windows.control_panel) {
        return;
    }
    track_window_position(panel, positions.main);
    rect main_bounds;
    if (get_window_rect(windows.main_window, main_bounds)) {
        move_window(panel, main_bounds.left, main_bounds.top, main_bounds.width(),
                    main_bounds.height(), true);
    }
}

}  // namespace

lresult control_panel_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_INITDIALOG:
            init_panel(window);
            return 1;
        case WM_MOVE:
            follow_main_window(window);
            return 1;
        case WM_COMMAND:
            on_panel_command(window, low_word(wp));
            return 1;
        case WM_SYSCOMMAND:
            send_message(windows.main_window, WM_SYSCOMMAND, wp, lp);
            return 1;
        case WM_DROPFILES:
            on_panel_drop(window, wp);
            return 1;
        case PANEL_PLAY_START_FILE:
            on_panel_play_start_file();
            return 1;
        case WM_DESTROY:
            clear_window_handle(windows.control_panel, window);
            return 1;
        default:
            return 0;
    }
}
