// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>
#include <string>

#include "display_fixture.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "resources/message_ids.h"

namespace {

// Message types as the control panel's radio buttons set them.
constexpr std::uint16_t RAW = 1, M = 2, N = 3, L = 4, K = 5, Y = 6;

// Drives the message window without the router: a test opens the window with a message type, fills
// intake.message_block and calls show_message_block. The type and the window handle are shared
// state in displays and windows, so both must be set before a block is shown, and line() reads
// whatever window the handle names at that moment.
class message_window : public display_test {
protected:
    hwnd open_messages(std::uint16_t type) {
        displays.message_type = type;
        windows.message_window = create_dialog(MESSAGE_DIALOG, 0, message_window_proc);
        // EXPECT, as ASSERT can only be used in functions that return void.
        EXPECT_NE(windows.message_window, 0);
        return windows.message_window;
    }
    // A block of the given type whose line i reads "line i" after the letter.
    static void route_text_block(char type) {
        // Clearing first leaves zero bytes after each short line, which end it inside its 64-byte
        // slot.
        std::memset(intake.message_block, 0, DATA_BLOCK_SIZE);
        for (int i = 0; i < 8; ++i) {
            const std::string line =
                (i == 0 ? std::string(1, type) : std::string()) + "line " + std::to_string(i);
            std::memcpy(intake.message_block + 64 * i, line.data(), line.size());
        }
        show_message_block();
    }
    std::string line(int i) const { return text(windows.message_window, MESSAGE_FIRST_LINE + i); }
};

TEST_F(message_window, each_type_shows_only_its_own_letter) {
    const struct {
        std::uint16_t type;
        char letter;
    } types[] = {{M, 'M'}, {N, 'N'}, {L, 'L'}, {K, 'K'}, {Y, 'Y'}};
    for (const auto& t : types) {
        reset_windows();
        open_messages(t.type);
        for (char other : {'K', 'L', 'M', 'N', 'Y', 'Q'}) {
            if (other != t.letter) {
                route_text_block(other);
            }
        }
        // Five other letters have gone by here, and the newly opened window must still have an
        // empty first line.
        EXPECT_EQ(line(0), "") << t.letter << " showed another type";
        route_text_block(t.letter);
        EXPECT_EQ(line(0), std::string(1, t.letter) + "line 0");
        EXPECT_EQ(line(7), "line 7");
    }
}

// The window already holds text here, so this catches a mismatch that clears the lines instead of
// skipping the block.
TEST_F(message_window, a_block_of_another_type_leaves_the_lines_alone) {
    open_messages(M);
    route_text_block('M');
    route_text_block('K');
    EXPECT_EQ(line(0), "Mline 0");
}

TEST_F(message_window, raw_shows_every_block_including_a_zero_type_byte) {
    open_messages(RAW);
    route_text_block('Q');
    EXPECT_EQ(line(0), "Qline 0");
    route_text_block('K');
    EXPECT_EQ(line(0), "Kline 0");
    intake.message_block[0] = 0;  // a failed block whose flag was cleared
    show_message_block();
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(line(1), "line 1");
}

TEST_F(message_window, off_shows_nothing_and_a_closed_window_is_skipped) {
    open_messages(0);
    route_text_block('K');
    EXPECT_EQ(line(0), "");
    destroy_window(windows.message_window);
    windows.message_window = 0;
    // With type K selected the letter matches, so only the cleared handle keeps the block from
    // being shown.
    displays.message_type = K;
    route_text_block('K');  // must not reach a window that is gone
}

TEST_F(message_window, line_is_cut_at_a_zero_byte_and_holds_64_characters_without_one) {
    open_messages(RAW);
    std::memset(intake.message_block, 'A', DATA_BLOCK_SIZE);
    intake.message_block[64 + 10] = 0;  // line 1 ends after ten characters
    intake.message_block[128] = 0;      // line 2 starts with a zero byte
    show_message_block();
    EXPECT_EQ(line(0), std::string(64, 'A'));
    EXPECT_EQ(line(1), std::string(10, 'A'));
    EXPECT_EQ(line(2), "");
    EXPECT_EQ(line(7), std::string(64, 'A'));
}

TEST_F(message_window, bytes_above_127_are_shown_as_they_are) {
    open_messages(RAW);
    std::memset(intake.message_block, 0, DATA_BLOCK_SIZE);
    intake.message_block[0] = 'K';
    intake.message_block[1] = 0xB0;
    show_message_block();
    EXPECT_EQ(line(0), "K\xB0");
}

TEST_F(message_window, ok_closes_it_and_clears_the_handle_but_keeps_the_type) {
    const hwnd window = open_messages(K);
    EXPECT_EQ(send_message(window, WM_COMMAND, IDOK, 0), 1);
    EXPECT_FALSE(is_window(window));
    EXPECT_EQ(windows.message_window, 0);
    EXPECT_EQ(displays.message_type, K);
}

TEST_F(message_window, enter_closes_it_as_the_ok_command) {
    const hwnd window = open_messages(K);
    // The dialog's keyboard handling, as the main loop applies it.
    host.set_dispatcher([window](const message& msg) {
        // A message that the dialog handling has taken must not be dispatched a second time.
        if (!is_dialog_message(window, msg)) {
            translate_message(msg);
            dispatch_message(msg);
        }
    });
    user::press_enter(window);
    host.pump();
    EXPECT_FALSE(is_window(window));
    EXPECT_EQ(windows.message_window, 0);
}

TEST_F(message_window, other_commands_are_taken_and_leave_it_open) {
    const hwnd window = open_messages(K);
    // IDCANCEL is answered with 1 like IDOK, but the window and its handle stay.
    EXPECT_EQ(send_message(window, WM_COMMAND, IDCANCEL, 0), 1);
    EXPECT_TRUE(is_window(window));
    EXPECT_EQ(windows.message_window, window);
}

TEST_F(message_window, template_is_eight_courier_lines_in_one_box) {
    const hwnd window = open_messages(RAW);
    const window_record* record = find_window(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->font_name, "Courier");
    EXPECT_EQ(record->font_size, 10);
    EXPECT_EQ(record->style & WS_SYSMENU, 0UL);
    for (int id = MESSAGE_FIRST_LINE; id < MESSAGE_FIRST_LINE + MESSAGE_LINE_COUNT; ++id) {
        const window_record* control = find_window(get_dlg_item(window, id));
        // An id without a control must stop the test here, before its record is read.
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->visible) << id;
    }
}

}  // namespace
