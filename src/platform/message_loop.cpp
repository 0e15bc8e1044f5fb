// SPDX-License-Identifier: GPL-3.0-or-later
// The one queue, sending and dispatching, and get_message.
#include "platform/message_loop.h"

#include <algorithm>
#include <deque>

#include "platform/host.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "platform/window_table.h"

namespace {

// The queue and the quit request; written by post_message, the loop and
// post_quit_message.
struct queue_state {
    std::deque<message> queue;
    bool quit_pending = false;  // post_quit_message called; get_message not yet returned false
    bool quit_seen = false;     // a quit was requested in this run
    int exit_code = 0;
    std::uint64_t last_host_turn_ms = 0;  // when get_message last let the host run
};
queue_state loop;

lresult call_procedure(window_entry& entry, unsigned id, wparam wp, lparam lp) {
    const hwnd window = entry.record.handle;
    const window_proc proc = entry.record.proc;
    ++entry.running;
    lresult result = 0;
    if (entry.record.is_dialog) {
        result = proc != nullptr ? proc(window, id, wp, lp) : 0;
        if (result == 0) {
            result = default_dialog_proc(window, id, wp, lp);
        }
    } else {
        result =
            proc != nullptr ? proc(window, id, wp, lp) : default_window_proc(window, id, wp, lp);
    }
    leave_procedure(entry);
    return result;
}

bool take_queued(message& out) {
    if (loop.queue.empty()) {
        return false;
    }
    out = loop.queue.front();
    loop.queue.pop_front();
    return true;
}

bool take_quit(message& out) {
    if (!loop.quit_pending) {
        return false;
    }
    loop.quit_pending = false;
    out = {0, WM_QUIT, static_cast<wparam>(loop.exit_code), 0};
    return true;
}

// One step of the loop without waiting: the queue, then a quit request, then
// due timers. Paints are not made here: only the host has a surface to draw
// on, so it sends WM_PAINT itself when it draws (paint.h); a paint from the
// loop would run the procedure against a surface that draws nothing and
// clear the window's mark and erase request before the host could draw.
bool next_ready(message& out) {
    if (take_queued(out) || take_quit(out)) {
        return true;
    }
    post_due_timers();
    return take_queued(out);
}

// A loop that always finds a message ready would never wait, and so never let
// the host draw or hear its descriptors: past HOST_TURN_MS it gets a turn.
void give_host_a_turn_when_due() {
    const std::uint64_t now = current_host().now_ms();
    if (loop.queue.empty() || now < loop.last_host_turn_ms + HOST_TURN_MS) {
        return;
    }
    loop.last_host_turn_ms = now;
    current_host().take_turn();
}

}  // namespace

bool post_message(hwnd window, unsigned id, wparam wp, lparam lp) {
    if (window != 0 && !is_window(window)) {
        return false;
    }
    loop.queue.push_back({window, id, wp, lp});
    return true;
}

lresult send_message(hwnd window, unsigned id, wparam wp, lparam lp) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return 0;
    }
    if (!is_top_level(entry->record)) {
        return control_message(*entry, id, wp, lp);
    }
    return call_procedure(*entry, id, wp, lp);
}

bool get_message(message& out) {
    give_host_a_turn_when_due();
    for (;;) {
        if (next_ready(out)) {
            if (out.id == WM_QUIT) {
                loop.exit_code = static_cast<int>(out.wp);
                return false;
            }
            return true;
        }
        current_host().wait_for_events(next_timer_due());
        loop.last_host_turn_ms = current_host().now_ms();
    }
}

bool peek_message(message& out) {
    return next_ready(out);
}

void translate_message(const message& /*msg*/) {
    // Keys arrive as WM_KEYDOWN only; no character messages are made from them.
}

lresult dispatch_message(const message& msg) {
    if (msg.window == 0) {
        return 0;
    }
    return send_message(msg.window, msg.id, msg.wp, msg.lp);
}

void post_quit_message(int exit_code) {
    loop.quit_pending = true;
    loop.quit_seen = true;
    loop.exit_code = exit_code;
}

int quit_exit_code() {
    return loop.exit_code;
}

bool quit_posted() {
    return loop.quit_seen;
}

int queued_message_count() {
    return static_cast<int>(loop.queue.size());
}

bool message_queued(hwnd window, unsigned id, wparam wp) {
    return std::any_of(loop.queue.begin(), loop.queue.end(), [&](const message& m) {
        return m.window == window && m.id == id && m.wp == wp;
    });
}

void remove_queued(hwnd window, unsigned id, wparam wp) {
    auto& q = loop.queue;
    q.erase(std::remove_if(
                q.begin(), q.end(),
                [&](const message& m) { return m.window == window && m.id == id && m.wp == wp; }),
            q.end());
}

void drop_queued_messages(hwnd window) {
    auto& q = loop.queue;
    q.erase(
        std::remove_if(q.begin(), q.end(), [&](const message& m) { return m.window == window; }),
        q.end());
}

void reset_queue() {
    loop = {};
}
