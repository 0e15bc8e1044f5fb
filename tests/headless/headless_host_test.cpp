// SPDX-License-Identifier: GPL-3.0-or-later
// The headless host: clock, pumping, descriptors, message boxes and modal scripts.
#include "headless/headless_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "platform/user_actions.h"
#include "platform/window.h"

namespace {

// Drives the headless host through the platform calls it serves: clock and timers, message pump,
// descriptor watches, message boxes and modal dialogs answered by queued scripts. A host makes
// itself the current one when constructed, so those calls reach the fixture's host without being
// given it. Two small dialogs are used for the modal tests, one ending on OK or Cancel and one
// ignoring all messages. Windows are global state, so the fixture resets them before and after
// each test.
constexpr int ASK_DIALOG = 30;
constexpr int STUBBORN_DIALOG = 31;

const dialog_template ask_dialog = {
    .number = ASK_DIALOG,
    .caption = "Ask",
    .font_name = "",
    .font_size = 0,
    .x = 0,
    .y = 0,
    .width = 60,
    .height = 30,
    .style = WS_POPUP | WS_CAPTION,
    .controls = {{IDOK, control_kind::picture_button, "", 4, 4, 24, 16, WS_VISIBLE | WS_GROUP},
                 {IDCANCEL, control_kind::picture_button, "", 30, 4, 24, 16, WS_VISIBLE}},
};
const dialog_template stubborn_dialog = {
    .number = STUBBORN_DIALOG,
    .caption = "Stubborn",
    .font_name = "",
    .font_size = 0,
    .x = 0,
    .y = 0,
    .width = 60,
    .height = 30,
    .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
    .controls = {},
};

// Serves as the template source for dialog numbers; an unknown number gives null. The templates
// are globals, so the returned pointers stay valid.
const dialog_template* dialogs(int number) {
    return number == ASK_DIALOG        ? &ask_dialog
           : number == STUBBORN_DIALOG ? &stubborn_dialog
                                       : nullptr;
}

// Ends on OK and Cancel.
lresult ask_proc(hwnd dialog, unsigned id, wparam wp, lparam) {
    if (id == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
        // The command's id becomes the dialog's result, so dialog_box returns IDOK or IDCANCEL.
        end_dialog(dialog, static_cast<int>(wp));
        return 1;
    }
    return 0;
}

// Ignores every command: only the host's last resort ends it.
lresult stubborn_proc(hwnd, unsigned, wparam, lparam) {
    return 0;
}

// The window procedure is a plain function and cannot capture the fixture, so it reaches the host
// and the recorded times through these globals.
std::vector<std::uint64_t> tick_times;
headless_host* ticking_host = nullptr;

lresult ticking_proc(hwnd window, unsigned id, wparam wp, lparam lp) {
    if (id == WM_TIMER) {
        // Records the clock as read during the tick, which shows whether a timer ran at its due
        // time or only at the end of an advance.
        tick_times.push_back(ticking_host->now_ms());
        return 0;
    }
    return default_window_proc(window, id, wp, lp);
}

class headless : public ::testing::Test {
protected:
    // The host member is constructed before this body runs, so it is already the current host
    // here.
    headless() {
        reset_windows();
        set_template_source(dialogs, nullptr);
        register_class({"ticking", 0, ticking_proc, 0});
        tick_times.clear();
        ticking_host = &host;
    }
    // Runs before the host member is destroyed, so the windows go while their host still exists.
    ~headless() override { reset_windows(); }

    headless_host host;
};

TEST_F(headless, InstallsItselfAndRestoresThePreviousHost) {
    EXPECT_EQ(&current_host(), &host);
    {
        headless_host inner;
        EXPECT_EQ(&current_host(), &inner);
    }
    EXPECT_EQ(&current_host(), &host);
}

TEST_F(headless, AdvanceMovesTheClockAndFiresTimersOnTheWay) {
    const hwnd window = create_window("ticking", "", WS_POPUP, 0, 0, 10, 10, 0);
    set_timer(window, 1, 250);
    host.advance(1000);
    // The clock stops at each due time on the way, and a timer due exactly at the end, at 1000,
    // still fires.
    EXPECT_EQ(tick_times, (std::vector<std::uint64_t>{250, 500, 750, 1000}));
    EXPECT_EQ(host.now_ms(), 1000u);
    host.advance(10);
    // The clock goes the full distance even when no timer is due before the end.
    EXPECT_EQ(host.now_ms(), 1010u);
}

TEST_F(headless, PumpUsesTheInstalledDispatcher) {
    const hwnd window = create_window("ticking", "", WS_POPUP, 0, 0, 10, 10, 0);
    std::vector<unsigned> seen;
    host.set_dispatcher([&](const message& msg) { seen.push_back(msg.id); });
    post_message(window, WM_USER, 0, 0);
    post_message(window, WM_USER + 1, 0, 0);
    host.pump();
    EXPECT_EQ(seen, (std::vector<unsigned>{WM_USER, WM_USER + 1}));
    EXPECT_EQ(queued_message_count(), 0);
}

TEST_F(headless, MessageBoxesAreRecordedAndAnsweredOk) {
    EXPECT_EQ(message_box(0, "Cannot open COM1", "COM Port Error", MB_OK | MB_ICONEXCLAMATION),
              IDOK);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Cannot open COM1");
    EXPECT_EQ(host.message_boxes[0].caption, "COM Port Error");
    // MB_OK is 0, so only the exclamation icon's 0x30 remains.
    EXPECT_EQ(host.message_boxes[0].style, 0x30u);
}

TEST_F(headless, ScriptsAnswerModalDialogsInTurn) {
    host.answer_next_modal([](hwnd dialog) { user::click(dialog, IDOK); });
    host.answer_next_modal([](hwnd dialog) { user::click(dialog, IDCANCEL); });
    EXPECT_EQ(dialog_box(ASK_DIALOG, 0, ask_proc), IDOK);
    EXPECT_EQ(dialog_box(ASK_DIALOG, 0, ask_proc), IDCANCEL);
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(headless, UnansweredModalsAreCancelledAndCounted) {
    EXPECT_EQ(dialog_box(ASK_DIALOG, 0, ask_proc), IDCANCEL);
    host.answer_next_modal([](hwnd) {});  // a script that leaves the dialog open
    EXPECT_EQ(dialog_box(ASK_DIALOG, 0, ask_proc), IDCANCEL);
    // Having no script and having one that leaves the dialog open both count as unanswered.
    EXPECT_EQ(host.unanswered_modals, 2);
}

TEST_F(headless, AModalThatIgnoresEscapeStillEnds) {
    // The procedure never calls end_dialog, so the host has to end the dialog itself, and the
    // result is still IDCANCEL.
    EXPECT_EQ(dialog_box(STUBBORN_DIALOG, 0, stubborn_proc), IDCANCEL);
    EXPECT_EQ(host.unanswered_modals, 1);
    EXPECT_TRUE(top_level_windows().empty());
}

int cancels_seen = 0;

// Ends on Cancel, counting it.
lresult counting_proc(hwnd dialog, unsigned id, wparam wp, lparam) {
    if (id == WM_COMMAND && wp == IDCANCEL) {
        ++cancels_seen;
        end_dialog(dialog, IDCANCEL);
        return 1;
    }
    return 0;
}

// Handles come round again once the 16-bit space wraps: a new dialog under
// the handle of one cancelled long ago is cancelled as a user would, with
// Escape and so its Cancel command, not ended behind its back.
TEST_F(headless, AModalUnderAReusedHandleIsCancelledWithEscape) {
    cancels_seen = 0;
    hwnd first = 0;
    host.answer_next_modal([&first](hwnd dialog) { first = dialog; });  // leaves it open
    EXPECT_EQ(dialog_box(ASK_DIALOG, 0, counting_proc), IDCANCEL);
    EXPECT_EQ(cancels_seen, 1);
    // Round the 16-bit space to just before the first dialog's handle.
    const hwnd before_first = first == 1 ? 0xFFFF : static_cast<hwnd>(first - 1);
    hwnd next = create_window("ticking", "", WS_POPUP, 0, 0, 1, 1, 0);
    // Each pass frees one handle and takes the next. If first is 5, the loop stops with next at 4,
    // and once that is destroyed the new dialog gets 5. The bound of 0x10000 passes ends the loop
    // even if the wanted handle never comes up.
    for (int i = 0; i < 0x10000 && next != before_first; ++i) {
        destroy_window(next);
        next = create_window("ticking", "", WS_POPUP, 0, 0, 1, 1, 0);
    }
    destroy_window(next);
    hwnd second = 0;
    host.answer_next_modal([&second](hwnd dialog) { second = dialog; });
    EXPECT_EQ(dialog_box(ASK_DIALOG, 0, counting_proc), IDCANCEL);
    ASSERT_EQ(second, first);
    // A second count shows that the Cancel command reached the procedure again; ending the dialog
    // directly would have left this at 1.
    EXPECT_EQ(cancels_seen, 2);
    EXPECT_EQ(host.unanswered_modals, 2);
}

TEST_F(headless, RunningTimersDoNotKeepAModalOpen) {
    const hwnd window = create_window("ticking", "", WS_POPUP, 0, 0, 10, 10, 0);
    // A repeating timer always has another tick to come, so the host must not wait for timers to
    // run out before it cancels the dialog.
    set_timer(window, 1, 10);
    EXPECT_EQ(dialog_box(ASK_DIALOG, window, ask_proc), IDCANCEL);
}

TEST_F(headless, FindsTopLevelWindowsByTemplateOrCaption) {
    const hwnd dialog = create_dialog(ASK_DIALOG, 0, ask_proc);
    const hwnd window = create_window("ticking", "Graph", WS_POPUP, 0, 0, 10, 10, 0);
    EXPECT_EQ(host.find_top_level(ASK_DIALOG), dialog);
    EXPECT_EQ(host.find_top_level("Graph"), window);
    EXPECT_EQ(host.find_top_level(STUBBORN_DIALOG), 0);
    EXPECT_EQ(host.find_top_level("none"), 0);
}

class descriptors : public headless {
protected:
    // A pipe lets a test choose the moment: fds[0] becomes readable once a byte is written to
    // fds[1].
    descriptors() { EXPECT_EQ(::pipe(fds), 0); }
    ~descriptors() override {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2] = {-1, -1};
};

struct counting_host : headless_host {
    int watch_changes = 0;
    void descriptor_watches_changed() override { ++watch_changes; }
};

TEST_F(descriptors, AReadableDescriptorRunsItsCallbackDuringPump) {
    int calls = 0;
    const int fd = fds[0];
    watch_descriptor(fd, [&] {
        char byte;
        // Takes the byte out again; left in the pipe, it would keep the descriptor readable and
        // the callback would be due again.
        EXPECT_EQ(::read(fd, &byte, 1), 1);
        ++calls;
    });
    host.pump();
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    host.pump();
    EXPECT_EQ(calls, 1);
    // The watch stays in place after its callback has run.
    EXPECT_EQ(descriptor_watches(), std::vector<int>{fd});
}

TEST_F(descriptors, ACallbackMayRemoveItsOwnWatch) {
    const int fd = fds[0];
    int calls = 0;
    watch_descriptor(fd, [&] {
        // The byte is left unread, so the descriptor is still readable at the second pump, and
        // only the removed watch keeps the count at 1.
        ++calls;
        unwatch_descriptor(fd);
    });
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    host.pump();
    host.pump();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(descriptor_watches().empty());
}

TEST_F(descriptors, TheHostHearsOfEveryChangeAndResetDropsThem) {
    // Becomes the current host in place of the fixture's, so the changes are reported to it.
    counting_host counting;
    watch_descriptor(fds[0], [] {});
    unwatch_descriptor(fds[0]);
    unwatch_descriptor(fds[0]);  // not watched: no change
    watch_descriptor(fds[0], [] {});
    reset_windows();
    // Watch, unwatch, watch and reset make four; the repeated unwatch adds nothing.
    EXPECT_EQ(counting.watch_changes, 4);
    EXPECT_TRUE(descriptor_watches().empty());
}

TEST_F(descriptors, TheRealClockWaitsInPollUntilADescriptorIsReadable) {
    host.use_real_clock(true);
    const hwnd window = create_window("ticking", "", WS_POPUP, 0, 0, 10, 10, 0);
    bool readable = false;
    watch_descriptor(fds[0], [&] {
        char byte;
        readable = ::read(fds[0], &byte, 1) == 1;
        // Gives get_message something to return; the descriptor's callback alone does not produce
        // a message.
        post_message(window, WM_USER, 0, 0);
    });
    // Written before the wait begins, so the descriptor is already readable when get_message looks
    // at it.
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    message msg;
    ASSERT_TRUE(get_message(msg));
    EXPECT_TRUE(readable);
    EXPECT_EQ(msg.id, WM_USER);
    host.use_real_clock(false);
}

}  // namespace
