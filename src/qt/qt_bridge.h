// SPDX-License-Identifier: GPL-3.0-or-later
// What the widgets ask of the Qt host. A widget passes each user event to the
// model as a user action (platform/user_actions.h) and then asks the host to
// show the model's state again, because the model may have refused or changed
// what the user did (a plain check box keeps its mark, an edit field upper-cases).
#pragma once

#include "platform/types.h"

// True while the host is applying the model to the widgets: the events that
// this causes (moves, state changes) are the model's own and are not reported.
bool qt_applying_model();
// Shows the model's state of one window (top-level or control) again.
void qt_resync(hwnd window);
// Shows the visibility and minimised state of every top-level window again.
void qt_resync_top_levels();
// Whether the window is shown minimised: its own state, or, for a dialog that
// stands for a window that is not drawn (the control panel over the main
// window), the state of that window.
bool qt_shown_minimized(hwnd window);
// Brings the enabled windows that a disabled window owns (a modal dialog
// running over it) in front of it, as a click on the disabled window should:
// otherwise the dialog could hide behind it with no sign of why nothing answers.
void qt_raise_owned(hwnd owner);
