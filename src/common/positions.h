// SPDX-License-Identifier: GPL-3.0-or-later
// The saved window positions and the placement rule applied to them. Every
// window that remembers its place shares its pair here: the settings load and
// save the pairs, each window places itself by its pair when it initialises and
// keeps the pair at its corner as it moves.
#pragma once

#include <cstdint>

#include "platform/types.h"

constexpr std::int16_t NEVER_PLACED = -32768;

struct window_position {
    std::int16_t left = NEVER_PLACED;
    std::int16_t top = NEVER_PLACED;
};

// One pair per window, loaded at start and saved at exit; each window's
// placement and move handling share its pair.
struct window_positions {
    window_position main;     // "Main": the main window and the control panel
    window_position com;      // "Com": the status window
    window_position nav;      // "Nav"
    window_position pwr;      // "Pwr"
    window_position temp;     // "Temp"
    window_position msg;      // "Msg"
    window_position option;   // "Option"
    window_position play;     // "Play"
    window_position logging;  // "Logging"
};
extern window_positions positions;

// Where a window of `bounds`' size goes for the pair. A saved place where the
// window lies wholly on the screen's work area is kept. Without one (never
// placed, or saved on a larger screen) the window goes by the layout rule: its
// home in the layout that every window that remembers its place would make,
// opened in turn beside the control panel (layout_place, work_area.h), when
// that is free, else the first free place beside the windows that are open.
// The pair is set to the place chosen. `window` is the window being placed,
// left out of the windows it must keep clear of.
rect placed_bounds(window_position& position, const rect& bounds, hwnd window = 0);
// Places the window there (placed_bounds), keeping its size.
void place_window(hwnd window, window_position& position);
// Keeps the pair at the window's top-left corner (the WM_MOVE handling).
void track_window_position(hwnd window, window_position& position);
