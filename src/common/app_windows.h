// SPDX-License-Identifier: GPL-3.0-or-later
// The handles of the system's windows, each 0 while its window does not exist.
// Each window's creator stores its handle here, and the window's own WM_DESTROY
// clears it, however the window goes (closed, or destroyed with its owner).
#pragma once

#include "platform/types.h"

struct window_handles {
    hwnd main_window = 0;
    hwnd control_panel = 0;
    hwnd status_window = 0;
    hwnd navigation_window = 0;
    hwnd power_window = 0;
    hwnd temperature_window = 0;
    hwnd message_window = 0;
    hwnd options_window = 0;
    hwnd playback_window = 0;
    hwnd logging_window = 0;
    hwnd graph_window = 0;
    hwnd publish_window = 0;
};
extern window_handles windows;

// The WM_DESTROY handling of every window: its handle becomes 0, unless it
// already names another window.
void clear_window_handle(hwnd& handle, hwnd window);
