// SPDX-License-Identifier: GPL-3.0-or-later
// Window timers on the host's clock. A due timer posts one WM_TIMER (never two
// waiting at once) when the loop asks; it is then due again an interval later.
#include "platform/timer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/host.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/window_table.h"

namespace {

struct timer {
    hwnd window = 0;
    unsigned id = 0;
    unsigned interval_ms = 0;
    std::uint64_t due_ms = 0;
    std::uint64_t order = 0;  // set order, so equal due times fire as they were set
};

// Running timers; written by set_timer, kill_timer and post_due_timers.
struct timer_state {
    std::vector<timer> timers;
    std::uint64_t next_order = 0;
    unsigned next_free_id = 0x8000;  // ids handed out for set_timer(..., 0, ...)
};
timer_state timers;

timer* find_timer(hwnd window, unsigned id) {
    for (auto& t : timers.timers) {
        if (t.window == window && t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

}  // namespace

unsigned set_timer(hwnd window, unsigned id, unsigned interval_ms) {
    if (window != 0 && !is_window(window)) {
        return 0;
    }
    if (id == 0) {
        id = timers.next_free_id++;
    }
    // A zero interval would be due again at once and keep the loop busy forever.
    const unsigned interval = std::max(1u, interval_ms);
    const std::uint64_t due = current_host().now_ms() + interval;
    if (timer* running = find_timer(window, id)) {
        running->interval_ms = interval;
        running->due_ms = due;
        running->order = timers.next_order++;
        // A tick already waiting belongs to the interval that was just
        // restarted; left queued it would fire the timer early.
        remove_queued(window, WM_TIMER, id);
        return id;
    }
    timers.timers.push_back({window, id, interval, due, timers.next_order++});
    return id;
}

bool kill_timer(hwnd window, unsigned id) {
    auto& list = timers.timers;
    const auto found = std::find_if(
        list.begin(), list.end(), [&](const timer& t) { return t.window == window && t.id == id; });
    if (found == list.end()) {
        return false;
    }
    list.erase(found);
    // A WM_TIMER already waiting belongs to the timer and goes with it.
    remove_queued(window, WM_TIMER, id);
    return true;
}

bool timer_running(hwnd window, unsigned id) {
    return find_timer(window, id) != nullptr;
}

std::uint64_t next_timer_due() {
    std::uint64_t earliest = std::numeric_limits<std::uint64_t>::max();
    for (const auto& t : timers.timers) {
        earliest = std::min(earliest, t.due_ms);
    }
    return earliest;
}

void post_due_timers() {
    const std::uint64_t now = current_host().now_ms();
    std::vector<timer*> due;
    for (auto& t : timers.timers) {
        if (t.due_ms <= now) {
            due.push_back(&t);
        }
    }
    std::sort(due.begin(), due.end(), [](const timer* a, const timer* b) {
        return a->due_ms != b->due_ms ? a->due_ms < b->due_ms : a->order < b->order;
    });
    std::vector<message> to_post;
    for (timer* t : due) {
        t->due_ms = now + t->interval_ms;
        if (!message_queued(t->window, WM_TIMER, t->id)) {
            to_post.push_back({t->window, WM_TIMER, t->id, 0});
        }
    }
    for (const auto& m : to_post) {
        post_message(m.window, m.id, m.wp, m.lp);
    }
}

void kill_window_timers(hwnd window) {
    auto& list = timers.timers;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const timer& t) { return t.window == window; }),
               list.end());
}

void reset_timers() {
    timers = {};
}
