// SPDX-License-Identifier: GPL-3.0-or-later
// Live input on the Qt host: a modem streams at 38400 baud into a
// pseudo-terminal while a real message box, or one of Qt's own file and print
// dialogs, is up for seconds; the serial line is still read meanwhile (the
// line, like a real one, drops what nobody takes), so once it is closed
// every block is logged, whole and in order; and so it is after the loop
// itself was busy mid-block for longer than the reception timer.
#include <fcntl.h>
#include <unistd.h>

#include <stdlib.h>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "live_test_support.h"
#include "platform/comm.h"
#include "platform/message_loop.h"
#include "platform/profile.h"
#include "platform/timer.h"
#include "platform/user_actions.h"
#include "platform/window_output.h"
#include "recording/logging.h"
#include "recording/recording_state.h"
#include "resources/panel_ids.h"
#include "resources/templates.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "sim/sim_block.h"
#include "support/pty_stream.h"

namespace {

using steady = std::chrono::steady_clock;

// A real line with no one listening drops whatever the terminal will not take
// within the time it has; a pause of 20 ms follows each block.
const pty_stream::pacing LIKE_A_LINE{std::chrono::milliseconds(70), std::chrono::milliseconds(20)};

class qt_live_input : public qt_live_test {};

// Blocks of distinct bytes as a modem sends them, and the log they make.
struct patterned_stream {
    std::vector<std::vector<std::uint8_t>> wire;
    std::string expected;
};

// Each block's byte i is i * step + its number; its type is K, or Q and K in
// turn when `alternate` is set.
patterned_stream patterned_blocks(std::size_t blocks, unsigned step, bool alternate) {
    patterned_stream stream;
    for (std::size_t n = 0; n < blocks; ++n) {
        sim_block block{};
        block[0] = alternate && n % 2 == 0 ? 'Q' : 'K';
        for (std::size_t i = 1; i < block.size(); ++i) {
            block[i] = static_cast<std::uint8_t>(i * step + n);
        }
        stream.wire.push_back(wire_form(block, modem_type::mk2));
        stream.expected.append(block.begin(), block.end());
    }
    return stream;
}

std::string logged_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A window of the test's own whose command opens one of Qt's own dialogs
// from inside the model's loop, as the graph window's File menu does.
enum class qt_dialog { save_as, print, page_setup, printer_setup };

lresult dialog_opener_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    if (message != WM_USER) {
        return default_window_proc(window, message, wp, lp);
    }
    std::string error;
    switch (static_cast<qt_dialog>(wp)) {
        case qt_dialog::save_as:
            ask_save_file_name(window, "Save As", {{"PNG image", "png"}}, "pass.png");
            break;
        case qt_dialog::print:
            print_window(window, error);
            break;
        case qt_dialog::page_setup:
            page_setup_dialog(window);
            break;
        case qt_dialog::printer_setup:
            printer_setup_dialog(window);
            break;
    }
    return 0;
}

// What holds the loop while the stream runs: a message box, or one of Qt's
// dialogs, each open for `hold_ms`.
struct nested_loop_case {
    const char* name;
    bool message_box;
    qt_dialog dialog;
    int hold_ms;
};

class qt_live_nested_loop : public qt_live_input,
                            public ::testing::WithParamInterface<nested_loop_case> {
protected:
    void hold_loop(const nested_loop_case& c) {
        if (c.message_box) {
            host().answer_message_boxes_after(c.hold_ms);
            user::drop_files(windows.control_panel, {"A.DAT", "B.DAT"});
            ASSERT_EQ(host().message_boxes.size(), 1u);
            host().answer_message_boxes(true);
            return;
        }
        window_class cls;
        cls.name = "dialog_opener";
        cls.proc = dialog_opener_proc;
        register_class(cls);
        const hwnd opener =
            create_window("dialog_opener", "Graph", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, 0);
        show_window(opener, SW_SHOWNORMAL);
        host().cancel_dialogs_after(c.hold_ms);
        post_message(opener, WM_USER, static_cast<wparam>(c.dialog), 0);
        const auto before = steady::now();
        run_for(100);
        host().cancel_dialogs(false);
        EXPECT_GE(steady::now() - before, std::chrono::milliseconds(c.hold_ms * 9 / 10))
            << "the dialog did not hold the loop";
        destroy_window(opener);
    }
};

// The nested loop holds the program for seconds, far longer than the
// terminal's own buffer lasts; the driver keeps taking the line's bytes, and
// once the loop is over the waiting bytes are read before the reception
// timer may cut a block short.
TEST_P(qt_live_nested_loop, loses_no_block_of_the_stream) {
    const nested_loop_case& c = GetParam();
    constexpr std::size_t blocks = 60;
    pty_stream modem;
    ASSERT_TRUE(modem.open_line());
    ASSERT_TRUE(start_on_line(modem));
    ASSERT_TRUE(host().message_boxes.empty());
    const std::string log_path = config.filePath("pass.DAT").toStdString();
    std::uint64_t cut = 0;
    ASSERT_TRUE(open_log_file(log_path, cut));

    const patterned_stream stream = patterned_blocks(blocks, 13, true);
    modem.start(stream.wire, LIKE_A_LINE);
    run_for(500);
    hold_loop(c);
    while (!modem.finished) {
        run_for(50);
    }
    modem.join();
    run_for(700);

    EXPECT_EQ(modem.dropped, 0u);
    EXPECT_EQ(recording.logged_block_count, static_cast<std::uint32_t>(blocks));
    close_log_file();
    const std::string logged = logged_bytes(log_path);
    EXPECT_TRUE(logged == stream.expected) << logged.size() << " bytes logged";
    EXPECT_EQ(intake.lost_byte_count, 0u);
}

// Seven seconds of the stream (over 26,000 bytes, more than a terminal holds)
// arrive while a file or print dialog is open.
INSTANTIATE_TEST_SUITE_P(
    held_open, qt_live_nested_loop,
    ::testing::Values(nested_loop_case{"message_box", true, qt_dialog::save_as, 7000},
                      nested_loop_case{"save_as", false, qt_dialog::save_as, 7000},
                      nested_loop_case{"print", false, qt_dialog::print, 7000},
                      nested_loop_case{"page_setup", false, qt_dialog::page_setup, 2000},
                      nested_loop_case{"printer_setup", false, qt_dialog::printer_setup, 2000}),
    [](const ::testing::TestParamInfo<nested_loop_case>& info) { return info.param.name; });

// The loop itself busy for longer than the reception timer, three times,
// each while a block is partly read: the rest of the block waits in the
// terminal, and the timer, long overdue once the loop goes on, must not cut
// the block short, since the line was never silent.
TEST_F(qt_live_input, a_loop_busy_mid_block_loses_no_block) {
    constexpr std::size_t blocks = 24;
    pty_stream modem;
    ASSERT_TRUE(modem.open_line());
    ASSERT_TRUE(start_on_line(modem));
    const std::string log_path = config.filePath("busy.DAT").toStdString();
    std::uint64_t cut = 0;
    ASSERT_TRUE(open_log_file(log_path, cut));
    const patterned_stream stream = patterned_blocks(blocks, 7, false);
    // Waited for, not dropped: the terminal holds what a busy loop leaves.
    modem.start(stream.wire, pty_stream::pacing{std::nullopt, std::chrono::milliseconds(20)});
    int stalls = 0;
    std::uint32_t stalled_at = 0;
    auto give_up = steady::now() + std::chrono::seconds(60);
    while (recording.logged_block_count < blocks && steady::now() < give_up) {
        if (modem.finished) {
            give_up = std::min(give_up, steady::now() + std::chrono::seconds(2));
        }
        // The program's loop, in its order (the queue, then due timers, then
        // a wait for input), with its wait bounded.
        message msg;
        if (peek_message(msg)) {
            handle_loop_message(msg);
        } else {
            host().wait_for_events(std::min(next_timer_due(), host().now_ms() + 20));
        }
        const bool mid_block = intake.rx_count > 0 && intake.rx_count < 400;
        if (stalls < 3 && mid_block && recording.logged_block_count >= stalled_at + 4) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            stalled_at = recording.logged_block_count;
            ++stalls;
        }
    }
    modem.join();
    EXPECT_EQ(stalls, 3);
    EXPECT_EQ(recording.logged_block_count, static_cast<std::uint32_t>(blocks));
    close_log_file();
    const std::string logged = logged_bytes(log_path);
    EXPECT_TRUE(logged == stream.expected) << logged.size() << " bytes logged";
    EXPECT_EQ(intake.lost_byte_count, 0u);
}

// A burst far beyond what the program decodes at once, every window open:
// the window still answers (a Qt event posted now runs within a fraction of
// a second, not once the burst is read), and every block is logged.
TEST_F(qt_live_input, a_burst_never_starves_the_window) {
    constexpr std::size_t blocks = 20000;
    pty_stream modem;
    ASSERT_TRUE(modem.open_line());
    ASSERT_TRUE(start_on_line(modem));
    for (int box : {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX}) {
        user::click(windows.control_panel, box);
    }
    settle();
    const std::string log_path = config.filePath("burst.DAT").toStdString();
    std::uint64_t cut = 0;
    ASSERT_TRUE(open_log_file(log_path, cut));
    std::vector<std::uint8_t> burst;
    for (std::size_t n = 0; n < blocks; ++n) {
        sim_block block{};
        block[0] = 'Q';
        block[1] = static_cast<std::uint8_t>(n);
        const std::vector<std::uint8_t> wire = wire_form(block, modem_type::mk2);
        burst.insert(burst.end(), wire.begin(), wire.end());
    }
    modem.start_burst(burst);

    // The program's own loop, with a Qt event posted every 200 ms.
    std::chrono::milliseconds slowest{0};
    auto posted = steady::now();
    bool answered = true;
    const auto give_up = steady::now() + std::chrono::seconds(120);
    while (recording.logged_block_count < blocks && steady::now() < give_up) {
        if (answered && steady::now() - posted > std::chrono::milliseconds(200)) {
            answered = false;
            posted = steady::now();
            QTimer::singleShot(0, [&] {
                slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                steady::now() - posted));
                answered = true;
            });
        }
        message msg;
        if (get_message(msg)) {
            handle_loop_message(msg);
        }
    }
    modem.join();
    EXPECT_EQ(recording.logged_block_count, static_cast<std::uint32_t>(blocks));
    EXPECT_LT(slowest, std::chrono::milliseconds(1000)) << "the window waited on the burst";
    std::printf("the slowest answer during the burst: %lld ms\n",
                static_cast<long long>(slowest.count()));
}

}  // namespace
