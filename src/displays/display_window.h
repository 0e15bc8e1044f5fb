// SPDX-License-Identifier: GPL-3.0-or-later
// What the five display windows do alike: they take their saved place when
// they open, tick their box on the control panel (the message window has
// none), and keep their position pair in step with every move.
#pragma once

#include "common/positions.h"
#include "platform/types.h"

// WM_INITDIALOG: places the window by its pair; panel_box 0 ticks nothing.
lresult open_display_window(hwnd window, window_position& position, int panel_box);
// WM_MOVE: stores the window's top-left corner in its pair.
lresult track_display_window(hwnd window, window_position& position);
// WM_DESTROY: drops the window's view of the record (record_views.h), so that
// no later window under a reused handle is written through it, and clears
// its handle.
lresult close_display_window(hwnd window, hwnd& handle);
// The whole procedure of a housekeeping window: the three messages above;
// FALSE otherwise.
lresult housekeeping_window_proc(hwnd window, unsigned message, window_position& position,
                                 int panel_box, hwnd& handle);
