// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs from templates: building, modal loops, keyboard handling and the
// default dialog handling.
#include "window_test_support.h"

using namespace window_tests;

namespace {

class dialogs : public window_test {};

// Across, a unit is a quarter of the base width; down, an eighth of the base height. For 6 x 13, x
// = 8 gives 8 * 6 / 4 = 12 and y = 8 gives 13. The size 80 by 40 becomes 120 by 65, so the right
// and bottom edges are 132 and 78.
TEST_F(dialogs, UnitsBecomePixelsThroughTheFontsBaseUnits) {
    // System font 8 x 16: a unit is 2 pixels across and 2 down.
    EXPECT_EQ(dialog_units_to_pixels("", 0, 10, 20, 200, 100), (rect{20, 40, 420, 240}));
    // MS Sans Serif 6 x 13.
    EXPECT_EQ(dialog_units_to_pixels("MS Sans Serif", 8, 8, 8, 80, 40), (rect{12, 13, 132, 78}));
}

TEST_F(dialogs, SitAtTheOwnersCornerWithTheTemplateSizeAsClientArea) {
    const hwnd owner = make_window();  // at (100, 50)
    const hwnd dialog = make_dialog(CONTROLS_DIALOG, owner);
    rect frame, client;
    ASSERT_TRUE(get_window_rect(dialog, frame));
    ASSERT_TRUE(get_client_rect(dialog, client));
    // The template's size is the client area, and the frame is added around it: 400 + 2 wide, 200
    // + 2 + 19 high.
    EXPECT_EQ(client, (rect{0, 0, 400, 200}));
    // Owner's corner + (20, 40); the frame adds the caption (19) and a 1-pixel border.
    EXPECT_EQ(frame, (rect{120, 90, 120 + 402, 90 + 221}));
    // With no owner the template's offset counts from the screen's corner.
    const hwnd unowned = make_dialog(CONTROLS_DIALOG);
    get_window_rect(unowned, frame);
    EXPECT_EQ(frame.left, 20);
    EXPECT_EQ(frame.top, 40);
}

TEST_F(dialogs, ControlsComeInTemplateOrderWithPixelRectangles) {
    const hwnd dialog = make_dialog();
    const window_record* record = find_window(dialog);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->children.size(), 14u);
    const window_record* first = find_window(record->children.front());
    EXPECT_EQ(first->id, RADIO_A1);
    EXPECT_EQ(first->kind, control_kind::auto_radio_button);
    EXPECT_EQ(first->owner, dialog);
    EXPECT_EQ(first->bounds, (rect{8, 8, 88, 28}));
    EXPECT_EQ(find_window(record->children.back())->id, IDCANCEL);
    EXPECT_EQ(record->dialog_number, CONTROLS_DIALOG);
    EXPECT_EQ(record->text, "Controls");
    EXPECT_TRUE(record->is_dialog);
}

TEST_F(dialogs, InitDialogComesBeforeShowingWithFirstControlAndParameter) {
    // Starts as true so that the check fails if the hook never runs.
    bool visible_during_init = true;
    procs.hook = [&](hwnd window, unsigned id, wparam, lparam) -> lresult {
        if (id == WM_INITDIALOG) {
            visible_during_init = is_window_visible(window);
        }
        return PASS_ON;
    };
    const hwnd dialog = make_dialog(CONTROLS_DIALOG, 0, 77);
    ASSERT_EQ(count_of(WM_INITDIALOG), 1);
    const logged init = messages_of(WM_INITDIALOG)[0];
    // The handle in wp is that of the first control in the template, and lp is the parameter given
    // at creation, here 77.
    EXPECT_EQ(init.wp, get_dlg_item(dialog, RADIO_A1));
    EXPECT_EQ(init.lp, 77);
    EXPECT_FALSE(visible_during_init);
    EXPECT_TRUE(is_window_visible(dialog));
    EXPECT_FALSE(is_window_visible(make_dialog(PLAIN_DIALOG)));  // no WS_VISIBLE
}

TEST_F(dialogs, MissingTemplatesMakeNoDialog) {
    // The two ways of making a dialog fail differently: creation returns a null handle, while the
    // modal call returns -1.
    EXPECT_EQ(make_dialog(555), 0);
    EXPECT_EQ(dialog_box(555, 0, logging_dialog_proc), -1);
}

TEST_F(dialogs, ClosingFromTheFrameBecomesCancel) {
    const hwnd dialog = make_dialog();
    user::close(dialog);
    const auto commands = messages_of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wp, static_cast<wparam>(IDCANCEL));
    EXPECT_TRUE(is_window(dialog));  // the procedure decides what Cancel does
}

// Ends the dialog on OK and Cancel with the command's id.
lresult ending_hook(hwnd window, unsigned id, wparam wp, lparam) {
    // Comparing the whole of wp works because the command's id is alone there; the control and its
    // notification code travel in lp.
    if (id == WM_COMMAND && (wp == IDOK || wp == IDCANCEL || wp == DEFAULT_BUTTON)) {
        end_dialog(window, static_cast<int>(wp));
        return 1;
    }
    return PASS_ON;
}

class modal : public window_test {
protected:
    // Made while the fixture is constructed, once the window_test base exists, so each test has
    // its owner before its body starts.
    hwnd owner = make_window();
};

TEST_F(modal, DisablesTheOwnerWhileItRunsAndEnablesItAfter) {
    procs.hook = ending_hook;
    bool owner_enabled_inside = true;
    hwnd seen = 0;
    // The answer has to be registered first, because dialog_box does not return until the dialog
    // has ended. The host runs it from inside the modal loop.
    host.answer_next_modal([&](hwnd dialog) {
        seen = dialog;
        owner_enabled_inside = is_window_enabled(owner);
        EXPECT_TRUE(is_window_visible(dialog));  // shown though the template is not visible
        user::click(dialog, IDOK);
    });
    EXPECT_EQ(dialog_box(PLAIN_DIALOG, owner, logging_dialog_proc), IDOK);
    EXPECT_FALSE(owner_enabled_inside);
    EXPECT_TRUE(is_window_enabled(owner));
    // Ending a modal dialog also destroys its window, so the handle saved by the answer is no
    // longer valid.
    EXPECT_FALSE(is_window(seen));
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(modal, TheDisabledOwnerIgnoresTheUser) {
    procs.hook = ending_hook;
    host.answer_next_modal([&](hwnd dialog) {
        // A close that got through would destroy the owner and its dialog, so the owner still
        // existing shows that the request was dropped.
        user::close(owner);
        EXPECT_TRUE(is_window(owner));
        user::click(dialog, IDCANCEL);
    });
    EXPECT_EQ(dialog_box(PLAIN_DIALOG, owner, logging_dialog_proc), IDCANCEL);
}

TEST_F(modal, DialogsNest) {
    procs.hook = [](hwnd window, unsigned id, wparam wp, lparam lp) -> lresult {
        if (id == WM_COMMAND && wp == DEFAULT_BUTTON) {
            // The outer dialog opens an inner one and ends with its result + 100.
            const int inner = dialog_box(PLAIN_DIALOG, window, logging_dialog_proc);
            // Runs only after the inner loop has finished, so the outer result is 100 + IDOK when
            // the inner dialog is answered with OK.
            end_dialog(window, inner + 100);
            return 1;
        }
        // The inner dialog uses the same hook; its OK falls through to here and ends only that
        // dialog.
        return ending_hook(window, id, wp, lp);
    };
    hwnd outer = 0;
    bool outer_enabled_inside = true;
    host.answer_next_modal([&](hwnd dialog) {
        outer = dialog;
        user::click(dialog, DEFAULT_BUTTON);
    });
    // Answers are used in the order they were registered: the one above meets the outer dialog,
    // this one the inner.
    host.answer_next_modal([&](hwnd inner) {
        outer_enabled_inside = is_window_enabled(outer);
        EXPECT_EQ(get_owner(inner), outer);
        user::click(inner, IDOK);
        // Only the inner dialog ended: the outer one still runs.
        EXPECT_TRUE(is_window(outer));
    });
    EXPECT_EQ(dialog_box(DEFAULT_DIALOG, owner, logging_dialog_proc), 100 + IDOK);
    EXPECT_FALSE(outer_enabled_inside);
    EXPECT_FALSE(is_window(outer));
    EXPECT_TRUE(is_window_enabled(owner));
}

TEST_F(modal, KeysReachTheDialogThroughItsLoop) {
    procs.hook = ending_hook;
    // The answer only presses the key. The modal loop then has to fetch it and turn it into a
    // command, otherwise dialog_box would not return.
    host.answer_next_modal([](hwnd dialog) { user::press_enter(dialog); });
    EXPECT_EQ(dialog_box(DEFAULT_DIALOG, owner, logging_dialog_proc), DEFAULT_BUTTON);
    host.answer_next_modal([](hwnd dialog) { user::press_escape(dialog); });
    EXPECT_EQ(dialog_box(PLAIN_DIALOG, owner, logging_dialog_proc), IDCANCEL);
    // This template has no default button, so Enter falls back to IDOK.
    host.answer_next_modal([](hwnd dialog) { user::press_enter(dialog); });
    EXPECT_EQ(dialog_box(PLAIN_DIALOG, owner, logging_dialog_proc), IDOK);
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(modal, AQuitLeavesTheLoopAndStaysForTheOuterLoop) {
    host.answer_next_modal([](hwnd) { post_quit_message(3); });
    dialog_box(PLAIN_DIALOG, owner, logging_dialog_proc);
    message msg;
    // The modal loop consumed the quit to leave and must post it again. Without that, the
    // program's main loop would keep waiting here.
    EXPECT_FALSE(get_message(msg));
    EXPECT_EQ(quit_exit_code(), 3);
    EXPECT_TRUE(is_window_enabled(owner));
}

TEST_F(modal, DestroyedFromOutsideEndsTheLoop) {
    // Destroying the owner takes the dialog with it, and no end_dialog is called. The loop has to
    // notice that its window is gone.
    host.answer_next_modal([&](hwnd) { destroy_window(owner); });
    dialog_box(PLAIN_DIALOG, owner, logging_dialog_proc);
    EXPECT_TRUE(top_level_windows().empty());
}

class dialog_keys : public window_test {
protected:
    // Builds the message without posting it, so a test can pass it straight to is_dialog_message
    // with no focus or queue involved.
    message key(hwnd window, unsigned vk) { return {window, WM_KEYDOWN, vk, 0}; }
    std::vector<wparam> commands() {
        std::vector<wparam> ids;
        for (const auto& m : messages_of(WM_COMMAND)) {
            ids.push_back(m.wp);
        }
        return ids;
    }
};

TEST_F(dialog_keys, EnterGivesTheDefaultButtonOrOkAndEscapeCancel) {
    const hwnd with_default = make_dialog(DEFAULT_DIALOG);
    const hwnd plain = make_dialog(PLAIN_DIALOG);
    EXPECT_TRUE(is_dialog_message(with_default, key(with_default, VK_RETURN)));
    // The key is addressed to the Cancel button, yet the command is IDOK: a control inside the
    // dialog counts as the dialog, and Enter does not press the control that received it.
    EXPECT_TRUE(is_dialog_message(plain, key(get_dlg_item(plain, IDCANCEL), VK_RETURN)));
    EXPECT_TRUE(is_dialog_message(plain, key(plain, VK_ESCAPE)));
    EXPECT_EQ(commands(), (std::vector<wparam>{DEFAULT_BUTTON, IDOK, IDCANCEL}));
    const logged ok = messages_of(WM_COMMAND)[1];
    // The command looks like a real click, with the button's handle in the low word and BN_CLICKED
    // in the high word.
    EXPECT_EQ(ok.lp, make_lparam(get_dlg_item(plain, IDOK), BN_CLICKED));
}

TEST_F(dialog_keys, MessagesForOtherWindowsAreNotTaken) {
    const hwnd dialog = make_dialog(PLAIN_DIALOG);
    const hwnd other = make_dialog(PLAIN_DIALOG);
    EXPECT_FALSE(is_dialog_message(dialog, key(other, VK_RETURN)));
    // A null dialog handle takes no message, whatever window the message is for.
    EXPECT_FALSE(is_dialog_message(0, key(dialog, VK_RETURN)));
    EXPECT_TRUE(commands().empty());
}

TEST_F(dialog_keys, OtherMessagesForTheDialogAreDispatched) {
    const hwnd dialog = make_dialog(PLAIN_DIALOG);
    // True means the message has already been delivered. A loop that dispatched it again would run
    // the procedure twice.
    EXPECT_TRUE(is_dialog_message(dialog, {dialog, WM_USER + 7, 1, 2}));
    EXPECT_EQ(count_of(WM_USER + 7), 1);
}

TEST_F(dialog_keys, PressingKeysPostsToTheFocusedControl) {
    const hwnd dialog = make_dialog(PLAIN_DIALOG);
    const hwnd cancel = get_dlg_item(dialog, IDCANCEL);
    user::focus(cancel);
    user::press_escape(dialog);
    message msg;
    // Pressing the key only queues it for the focused control. No command exists until
    // is_dialog_message is given the message below.
    ASSERT_TRUE(peek_message(msg));
    EXPECT_EQ(msg.window, cancel);
    EXPECT_EQ(msg.id, WM_KEYDOWN);
    EXPECT_EQ(msg.wp, VK_ESCAPE);
    EXPECT_TRUE(is_dialog_message(dialog, msg));
    EXPECT_EQ(commands(), std::vector<wparam>{IDCANCEL});
}

}  // namespace
