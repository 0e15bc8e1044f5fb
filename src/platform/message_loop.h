// SPDX-License-Identifier: GPL-3.0-or-later
// The one message queue and the loop.
//
// post_message appends to the queue; send_message calls the procedure at once.
// get_message returns the next queued message; when the queue is empty it posts
// WM_TIMER for every due timer, and otherwise asks the host to wait for events
// (host.h), which may post messages, advance the clock or paint the windows
// marked invalid (the host sends WM_PAINT with its surface, paint.h). It returns
// false on WM_QUIT. Everything runs on one thread.
#pragma once

#include <cstdint>

#include "types.h"

struct message {
    hwnd window = 0;
    unsigned id = 0;
    wparam wp = 0;
    lparam lp = 0;
};

bool post_message(hwnd window, unsigned id, wparam wp, lparam lp);
lresult send_message(hwnd window, unsigned id, wparam wp, lparam lp);
bool get_message(message& out);
// While messages keep get_message from waiting, the host still gets a turn
// this often (host::take_turn).
constexpr std::uint64_t HOST_TURN_MS = 10;
// Like get_message without waiting: false when nothing is ready.
bool peek_message(message& out);
void translate_message(const message& msg);
lresult dispatch_message(const message& msg);
void post_quit_message(int exit_code);
int quit_exit_code();
// Whether post_quit_message was called since the model was reset (the run is
// over), for hosts and tests that drive the loop themselves.
bool quit_posted();
// Number of messages waiting in the queue.
int queued_message_count();
