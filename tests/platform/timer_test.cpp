// SPDX-License-Identifier: GPL-3.0-or-later
// Window timers on the headless host's virtual clock.
#include "window_test_support.h"

using namespace window_tests;

namespace {

// Checks when window timers tick and which of their ticks are dropped, on a clock that moves when
// a test advances it or the message loop waits. A due timer becomes a queued WM_TIMER, which
// reaches the window procedure on dispatch; host.advance covers both steps, while the first test
// takes them one at a time. The tests install a hook before time moves, then compare ticks, pairs
// of timer id and clock reading, with the expected schedule.
class timers : public window_test {
protected:
    hwnd window = make_window();
    // The clock readings at which WM_TIMER arrived, per timer id.
    std::vector<std::pair<unsigned, std::uint64_t>> ticks;
    // The hook holds this fixture's address and returns PASS_ON, so the message still gets its
    // usual handling after being noted.
    void record_ticks() {
        procs.hook = [this](hwnd, unsigned id, wparam wp, lparam) -> lresult {
            if (id == WM_TIMER) {
                ticks.emplace_back(static_cast<unsigned>(wp), host.now_ms());
            }
            return PASS_ON;
        };
    }
};

TEST_F(timers, FireOnlyThroughTheLoop) {
    record_ticks();
    set_timer(window, 1, 100);
    message msg;
    ASSERT_TRUE(get_message(msg));  // the host's wait moves the clock to the due time
    EXPECT_EQ(msg.id, WM_TIMER);
    EXPECT_EQ(msg.wp, 1u);
    EXPECT_EQ(host.now_ms(), 100u);
    EXPECT_TRUE(ticks.empty());  // posted, not called
    dispatch_message(msg);
    EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(timers, SettingARunningTimerRestartsItsInterval) {
    record_ticks();
    set_timer(window, 1, 100);
    host.advance(60);
    // Setting the same id again returns that id and restarts the count from 60, so the due time
    // becomes 60 + 100 = 160: nothing at 120, one tick at 160.
    EXPECT_EQ(set_timer(window, 1, 100), 1u);
    host.advance(60);
    EXPECT_TRUE(ticks.empty());
    host.advance(40);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].second, 160u);
}

// Two timers due at once: the first tick restarts the second, whose tick is
// already queued behind it and must not arrive before its new interval.
TEST_F(timers, RestartingDropsATickAlreadyWaiting) {
    procs.hook = [this](hwnd w, unsigned id, wparam wp, lparam) -> lresult {
        if (id == WM_TIMER) {
            ticks.emplace_back(static_cast<unsigned>(wp), host.now_ms());
            if (wp == 1) {
                set_timer(w, 2, 100);
            }
        }
        return PASS_ON;
    };
    set_timer(window, 1, 100);
    set_timer(window, 2, 100);
    // Both timers fall due at 100. The tick of timer 1 moves timer 2 to 200, so up to 150 just one
    // tick is seen.
    host.advance(150);
    const std::vector<std::pair<unsigned, std::uint64_t>> first = {{1, 100}};
    EXPECT_EQ(ticks, first);
    // Timer 1 would otherwise tick again at 200 and add a second entry at that time.
    kill_timer(window, 1);
    host.advance(50);
    const std::vector<std::pair<unsigned, std::uint64_t>> then = {{1, 100}, {2, 200}};
    EXPECT_EQ(ticks, then);
}

TEST_F(timers, FireInOrderOfDueTimeWithTheClockAtEachDueTime) {
    record_ticks();
    set_timer(window, 1, 30);
    set_timer(window, 2, 50);
    // A single advance crosses five due times; the one at exactly 100 is included.
    host.advance(100);
    const std::vector<std::pair<unsigned, std::uint64_t>> expected = {
        {1, 30}, {2, 50}, {1, 60}, {1, 90}, {2, 100}};
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(host.now_ms(), 100u);
}

TEST_F(timers, KillingATimerInsideItsOwnTickIsSafe) {
    procs.hook = [](hwnd w, unsigned id, wparam wp, lparam) -> lresult {
        if (id == WM_TIMER) {
            EXPECT_TRUE(kill_timer(w, static_cast<unsigned>(wp)));
        }
        return PASS_ON;
    };
    set_timer(window, 1, 10);
    host.advance(100);
    // Left running, a 10 ms timer would have ticked ten times in this span.
    EXPECT_EQ(count_of(WM_TIMER), 1);
    EXPECT_FALSE(timer_running(window, 1));
}

TEST_F(timers, DestroyingTheWindowInsideItsTickIsSafe) {
    procs.hook = [](hwnd w, unsigned id, wparam, lparam) -> lresult {
        if (id == WM_TIMER) {
            destroy_window(w);
        }
        return PASS_ON;
    };
    set_timer(window, 1, 10);
    set_timer(window, 2, 10);
    host.advance(100);
    // Both timers are due at 10; the first tick destroys the window, and the other is never
    // delivered.
    EXPECT_EQ(count_of(WM_TIMER), 1);
    EXPECT_FALSE(is_window(window));
    // UINT64_MAX means that no timer is pending.
    EXPECT_EQ(next_timer_due(), UINT64_MAX);
}

TEST_F(timers, KillingDropsAWaitingTick) {
    set_timer(window, 1, 10);
    post_message(window, WM_TIMER, 1, 0);  // as the loop posts it when due
    post_message(window, WM_USER, 0, 0);
    // Timer 2 was never set, so killing it reports false and leaves the waiting tick of timer 1
    // alone.
    EXPECT_FALSE(kill_timer(window, 2));
    EXPECT_TRUE(kill_timer(window, 1));
    message msg;
    ASSERT_TRUE(peek_message(msg));
    EXPECT_EQ(msg.id, WM_USER);
    EXPECT_EQ(queued_message_count(), 0);
}

TEST_F(timers, TimersNeedALiveWindow) {
    // Zero is the failure result, which is why a successful call can return the timer's id.
    EXPECT_EQ(set_timer(9999, 1, 10), 0u);
    EXPECT_FALSE(timer_running(9999, 1));
}

}  // namespace
