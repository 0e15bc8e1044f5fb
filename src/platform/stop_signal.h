// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM (a logout, a service manager), and for a command-line tool SIGINT
// too (Ctrl-C), as an event of the loop: the signal handler only writes a
// byte to a pipe that the host watches, so the signal wakes the loop's wait
// at once, and the callback runs in the loop like any other event, where it
// may close windows, save settings or finish its output.
#pragma once

#include <functional>

// Catches SIGTERM (and SIGINT with `interrupt_too`) from now on and calls
// `on_stop` in the loop for it; an empty callback puts the previous
// handling back.
void handle_stop_signal(std::function<void()> on_stop, bool interrupt_too = false);
