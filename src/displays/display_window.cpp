// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/display_window.h"

#include "common/app_windows.h"
#include "common/panel_controls.h"
#include "displays/record_views.h"
#include "platform/messages.h"

// The message window passes 0 for panel_box and so leaves the panel's boxes alone.
lresult open_display_window(hwnd window, window_position& position, int panel_box) {
    place_window(window, position);
    if (panel_box != 0) {
        set_panel_check(panel_box, 1);
    }
    return 1;
}

lresult track_display_window(hwnd window, window_position& position) {
    track_window_position(window, position);
    return 1;
}

// Runs at WM_DESTROY, while the handle still names this window; both calls need it to find what
// belongs to the window.
lresult close_display_window(hwnd window, hwnd& handle) {
    forget_record_view(window);
    clear_window_handle(handle, window);
    return 1;
}

lresult housekeeping_window_proc(hwnd window, unsigned message, window_position& position,
                                 int panel_box, hwnd& handle) {
    switch (message) {
        case WM_INITDIALOG:
            return open_display_window(window, position, panel_box);
        case WM_MOVE:
            return track_display_window(window, position);
        case WM_CLOSE:
            // Closing is handed to the control panel with the window's box. The stored handle is
            // not touched here but only once WM_DESTROY arrives.
            return close_through_panel(panel_box);
        case WM_DESTROY:
            return close_display_window(window, handle);
        default:
            // Zero tells the dialog manager that the message was not handled, so its default
            // processing applies.
            return 0;
    }
}
