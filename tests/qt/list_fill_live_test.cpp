// SPDX-License-Identifier: GPL-3.0-or-later
// Live input while a large directory is listed: a modem streams at 38400 baud
// into a pseudo-terminal while Select File opens on a directory of 60,000
// files (6,000 under the sanitizers). Filling its lists must not hold up the
// loop: every block arrives whole, none later after its last byte than the
// 500 ms at which reception gives up on a block and realigns.
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "intake/routed_block_hook.h"
#include "live_test_support.h"
#include "platform/profile.h"
#include "resources/file_selection_ids.h"
#include "resources/panel_ids.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "sim/sim_block.h"
#include "support/pty_stream.h"

namespace {

using steady = std::chrono::steady_clock;

// Under the sanitizers every allocation costs ten times as much, and the
// listing of 60,000 names alone takes longer than the realignment time; the
// test then lists the 6,000 files a station keeps in three years.
#if defined(__SANITIZE_ADDRESS__)
constexpr int FILE_COUNT = 6000;
#else
constexpr int FILE_COUNT = 60000;
#endif
constexpr int BLOCK_COUNT = 24;  // about three seconds of the line
constexpr auto REALIGN_TIME = std::chrono::milliseconds(500);

class qt_list_fill_live : public qt_live_test {
protected:
    void SetUp() override {
        qt_live_test::SetUp();
        ASSERT_TRUE(logs.isValid());
        previous = std::filesystem::current_path();
    }
    void TearDown() override {
        remove_all_routed_block_listeners();
        qt_live_test::TearDown();
        std::filesystem::current_path(previous);
    }

    QTemporaryDir logs;
    std::filesystem::path previous;
};

hwnd select_file_dialog() {
    for (hwnd window : top_level_windows()) {
        const window_record* r = find_window(window);
        if (r && r->visible && r->text == "Select File") {
            return window;
        }
    }
    return 0;
}

TEST_F(qt_list_fill_live, blocks_keep_arriving_while_a_large_directory_is_listed) {
    const std::string directory = logs.path().toStdString();
    char name[32];
    for (int i = 0; i < FILE_COUNT; ++i) {
        std::snprintf(name, sizeof name, "P%06d.DAT", i);
        std::ofstream(directory + "/" + name);
    }
    std::filesystem::current_path(directory);

    pty_stream line;
    ASSERT_TRUE(line.open_line());
    for (const auto& [key, value] :
         {std::pair{"Port", "2"}, {"Speed", "38400"}, {"Modem", "514"}}) {
        write_private_profile_string("COM", key, value, SETTINGS_FILE);
    }
    write_private_profile_string("Ports", "COM2", line.slave, SETTINGS_FILE);
    ASSERT_TRUE(start_zanvik());
    settle();
    ASSERT_GE(intake.comm_id, 0);

    std::vector<steady::time_point> routed_at;
    std::vector<int> routed_numbers;
    add_routed_block_listener([&](const routed_block& block) {
        routed_at.push_back(steady::now());
        routed_numbers.push_back(block.crc_failed ? -1 : block.bytes[1]);
    });
    std::vector<std::vector<std::uint8_t>> wire;
    for (int n = 0; n < BLOCK_COUNT; ++n) {
        sim_block block{};
        block[0] = 'K';
        block[1] = static_cast<std::uint8_t>(n);
        for (std::size_t i = 2; i < block.size(); ++i) {
            block[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(n));
        }
        wire.push_back(wire_form(block, modem_type::mk2));
    }
    line.start(std::move(wire));
    run_for(600);

    // Select File opens on the directory from the panel's Playback box, and
    // its own loop runs for a second and a half before it is cancelled.
    int listed = -1;
    QTimer::singleShot(1500, [&listed] {
        const hwnd dialog = select_file_dialog();
        listed = static_cast<int>(
            send_dlg_item_message(dialog, SELECT_FILE_FILE_LIST, LB_GETCOUNT, 0, 0));
        user::press_escape(dialog);
    });
    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);
    while (line.sent_at().size() < static_cast<std::size_t>(BLOCK_COUNT)) {
        run_for(20);
    }
    line.join();
    run_for(300);

    EXPECT_EQ(listed, FILE_COUNT);
    const std::vector<steady::time_point> sent_at = line.sent_at();
    ASSERT_EQ(sent_at.size(), static_cast<std::size_t>(BLOCK_COUNT));
    ASSERT_EQ(routed_numbers.size(), sent_at.size());
    for (int n = 0; n < BLOCK_COUNT; ++n) {
        const auto i = static_cast<std::size_t>(n);
        EXPECT_EQ(routed_numbers[i], n);
        const auto late =
            std::chrono::duration_cast<std::chrono::milliseconds>(routed_at[i] - sent_at[i]);
        EXPECT_LT(late, REALIGN_TIME) << "block " << n;
    }
}

}  // namespace
