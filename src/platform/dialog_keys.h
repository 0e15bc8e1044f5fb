// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the keyboard focus through a dialog's controls, as desktop users
// expect: Tab and Shift+Tab go from stop to stop in template order, where a
// stop is every control that takes the focus (buttons, check boxes, edit
// fields, lists) and a group of radio buttons counts once, landing on its
// marked button. The arrow keys move within a group (a group runs from a
// WS_GROUP control to the next one); among radio buttons they move the mark.
#pragma once

#include "types.h"

// The stop after (or before) `from` in `dialog`, wrapping; 0 when it has none.
hwnd next_tab_stop(hwnd dialog, hwnd from, bool backwards);
// The first stop of `dialog`, where its focus starts; 0 when it has none.
hwnd first_tab_stop(hwnd dialog);
// The control after (or before) `from` in its group that takes the focus,
// wrapping within the group; `from` itself when it is alone.
hwnd next_in_group(hwnd from, bool backwards);
