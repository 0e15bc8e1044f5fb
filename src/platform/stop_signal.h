// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM (a logout, a service manager) as an event of the loop: the signal
// handler only writes a byte to a pipe that the host watches, and the
// callback runs in the loop like any other event, where it may close windows
// and save settings as a user's close does.
#pragma once

#include <functional>

// Catches SIGTERM from now on and calls `on_stop` in the loop for it; an
// empty callback puts the previous handling back.
void handle_stop_signal(std::function<void()> on_stop);
