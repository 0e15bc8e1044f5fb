// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel: dialog 1, on top of the main window.
#pragma once

#include "common/panel_controls.h"
#include "platform/types.h"

lresult control_panel_proc(hwnd window, unsigned message, wparam wp, lparam lp);
