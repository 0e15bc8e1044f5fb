// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel's controls that other windows write or mark: the block,
// byte count and CRC fields that intake fills, and the boxes that each window
// ticks while it exists.
#pragma once

#include "platform/types.h"
#include "resources/panel_ids.h"

// Marks (1) or clears (0) one of the panel's boxes, when the panel exists.
void set_panel_check(int id, int state);

// A window closed from its frame's close button goes as the user's click on
// its box (or, for the message window, on "Off") on the panel takes it away:
// the box is unticked and whatever the window stood for stops with it. The
// window manager draws that button even on windows that ask for none, so
// every window the panel opens handles WM_CLOSE through here. Returns 1.
lresult close_through_panel(int id);
