// SPDX-License-Identifier: GPL-3.0-or-later
// The one queue: sending, posting, get_message and quitting.
#include "window_test_support.h"

using namespace window_tests;

namespace {

class loop : public window_test {
protected:
    hwnd window = make_window();
    void clear_log() { procs.log.clear(); }
};

TEST_F(loop, SendRunsAtOnceAndReturnsTheResult) {
    procs.hook = [](hwnd, unsigned id, wparam wp, lparam) -> lresult {
        return id == WM_USER ? static_cast<lresult>(wp * 2) : PASS_ON;
    };
    clear_log();
    EXPECT_EQ(send_message(window, WM_USER, 21, 0), 42);
    EXPECT_EQ(count_of(WM_USER), 1);
    EXPECT_EQ(send_message(0, WM_USER, 1, 0), 0);
}

TEST_F(loop, PostedMessagesArriveInOrderThroughTheLoop) {
    clear_log();
    for (wparam i = 0; i < 3; ++i) {
        EXPECT_TRUE(post_message(window, WM_USER, i, 0));
    }
    EXPECT_EQ(count_of(WM_USER), 0);  // nothing runs until the loop dispatches
    EXPECT_EQ(queued_message_count(), 3);
    for (wparam i = 0; i < 3; ++i) {
        message msg;
        ASSERT_TRUE(get_message(msg));
        EXPECT_EQ(msg.window, window);
        EXPECT_EQ(msg.wp, i);
        dispatch_message(msg);
    }
    ASSERT_EQ(count_of(WM_USER), 3);
    EXPECT_EQ(messages_of(WM_USER)[2].wp, 2u);
}

TEST_F(loop, PostingToAMissingWindowFails) {
    EXPECT_FALSE(post_message(9999, WM_USER, 0, 0));
}

TEST_F(loop, QuitEndsGetMessageAfterWhatWasPostedBefore) {
    post_message(window, WM_USER, 0, 0);
    post_quit_message(4);
    message msg;
    ASSERT_TRUE(get_message(msg));
    EXPECT_EQ(msg.id, WM_USER);
    EXPECT_FALSE(get_message(msg));
    EXPECT_EQ(quit_exit_code(), 4);
    EXPECT_TRUE(quit_posted());
}

TEST_F(loop, AnIdleVirtualRunEndsInsteadOfSpinning) {
    message msg;
    EXPECT_FALSE(get_message(msg));
}

// The loop makes no paint of its own: the host paints invalid windows with
// its surface while the loop waits, so the procedure draws where it shows and
// an erase request reaches the surface.
TEST_F(loop, InvalidWindowsArePaintedByTheHostOnceTheQueueIsEmpty) {
    procs.hook = [](hwnd w, unsigned id, wparam, lparam) -> lresult {
        if (id != WM_PAINT) {
            return PASS_ON;
        }
        paint_surface& surface = begin_paint(w);
        surface.move_to(0, 0);
        surface.line_to(5, 5);
        end_paint(w);
        return 0;
    };
    invalidate(window, true);
    post_message(window, WM_USER, 0, 0);
    message msg;
    ASSERT_TRUE(get_message(msg));
    EXPECT_EQ(msg.id, WM_USER);
    EXPECT_EQ(count_of(WM_PAINT), 0);
    EXPECT_FALSE(get_message(msg));  // the idle run ends once the host has painted
    EXPECT_EQ(count_of(WM_PAINT), 1);
    EXPECT_EQ(host.surface.lines.size(), 1u);
    EXPECT_EQ(host.surface.backgrounds.size(), 1u);
    EXPECT_FALSE(find_window(window)->invalid);
}

TEST_F(loop, MessagesForADestroyedWindowAreDropped) {
    post_message(window, WM_USER, 0, 0);
    destroy_window(window);
    EXPECT_EQ(queued_message_count(), 0);
}

TEST_F(loop, ResetForgetsWindowsQueueAndQuitWithoutCallingProcedures) {
    post_message(window, WM_USER, 0, 0);
    post_quit_message(1);
    clear_log();
    reset_windows();
    EXPECT_TRUE(procs.log.empty());
    EXPECT_FALSE(is_window(window));
    EXPECT_EQ(queued_message_count(), 0);
    EXPECT_FALSE(quit_posted());
    EXPECT_TRUE(host.changed(window, window_change::destroyed));
    EXPECT_NE(make_window(), window);  // handles keep counting
}

}  // namespace
