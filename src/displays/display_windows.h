// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog procedures of the five display windows, created by the control panel.
#pragma once

#include "platform/types.h"
#include "resources/message_ids.h"
#include "resources/navigation_ids.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"
#include "resources/temperature_ids.h"

lresult status_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
lresult navigation_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
lresult power_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
lresult temperature_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
lresult message_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);

// Takes message_block into the record as the block routed last (its lines)
// and fills the message window with its lines when the block's type is the
// chosen one.
void show_message_block();
