// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/app_windows.h"

// Written by each window's creator and closer; see app_windows.h.
window_handles windows;

void clear_window_handle(hwnd& handle, hwnd window) {
    if (handle == window) {
        handle = 0;
    }
}
