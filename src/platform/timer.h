// SPDX-License-Identifier: GPL-3.0-or-later
// Window timers. set_timer starts a timer or, when it runs already, restarts
// its interval. A due timer posts one WM_TIMER (wparam: id) through the loop,
// never directly; it then runs again after its interval until killed. Killing a
// timer inside its own WM_TIMER is safe.
#pragma once

#include <cstdint>

#include "types.h"

unsigned set_timer(hwnd window, unsigned id, unsigned interval_ms);
bool kill_timer(hwnd window, unsigned id);
bool timer_running(hwnd window, unsigned id);
// The earliest due time of any timer in host milliseconds, or UINT64_MAX.
std::uint64_t next_timer_due();
// Posts WM_TIMER for each timer due at the host's current time, in due order.
void post_due_timers();
