// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the main window, the loop and close-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <sys/stat.h>

#include "displays/display_windows.h"
#include "intake/reception.h"
#include "platform/window_table.h"
#include "resources/panel_ids.h"
#include "shell/control_panel.h"
#include "shell/zanvik_fixture.h"

namespace {

using startup = zanvik_run;

TEST_F(startup, without_a_settings_file_panel_and_main_window_lie_at_10_10) {
    start();
    ASSERT_NE(windows.main_window, 0);
    ASSERT_NE(windows.control_panel, 0);
    const window_record* main = find_window(windows.main_window);
    EXPECT_EQ(main->class_name, "Zanvik");
    EXPECT_EQ(main->text, "Zanvik");
    EXPECT_EQ(main->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(get_owner(windows.main_window), 0);
    const auto& classes = windows_table.classes;
    const auto zanvik = std::find_if(classes.begin(), classes.end(),
                                     [](const window_class& c) { return c.name == "Zanvik"; });
    ASSERT_NE(zanvik, classes.end());
    EXPECT_EQ(zanvik->style, 3u);  // CS_HREDRAW | CS_VREDRAW
    EXPECT_EQ(zanvik->menu, 0);
    EXPECT_TRUE(main->visible);
    EXPECT_EQ(get_owner(windows.control_panel), windows.main_window);
    const rect panel = bounds_of(windows.control_panel);
    EXPECT_EQ(panel.left, 10);
    EXPECT_EQ(panel.top, 10);
    EXPECT_EQ(bounds_of(windows.main_window), panel);  // the panel's size, not 375 x 200
    EXPECT_TRUE(checked(windows.control_panel, PANEL_OFF_RADIO));  // "Off"
    EXPECT_TRUE(find_window(windows.control_panel)->accepts_files);
}

// At start "Off" is the one mark on the panel: no message window, the main
// frame, and every window and input box clear.
TEST_F(startup, the_panel_starts_with_off_as_its_only_mark) {
    start();
    int boxes = 0;
    for (hwnd child : find_window(windows.control_panel)->children) {
        const window_record* control = find_window(child);
        if (!is_button(control->kind)) {
            continue;
        }
        ++boxes;
        EXPECT_EQ(send_message(child, BM_GETCHECK, 0, 0), control->id == PANEL_OFF_RADIO ? 1 : 0)
            << control->id;
    }
    EXPECT_EQ(boxes, 16);  // seven radio buttons and nine check boxes
    EXPECT_EQ(displays.frame_base, 384);
    EXPECT_EQ(displays.message_type, 0);
    EXPECT_EQ(windows.message_window, 0);
}

// A settings file the program cannot take (far too large, or a FIFO that
// would block the start) is reported once, and the program runs on its
// defaults: the panel where a missing file puts it.
class unreadable_settings : public zanvik_run {
protected:
    void expect_reported_and_defaults_used(const std::string& reason) {
        start();
        ASSERT_EQ(host.message_boxes.size(), 1u);
        EXPECT_EQ(host.message_boxes[0].text,
                  "Unable to read the settings: the defaults are used.\n" + path + ": " + reason);
        EXPECT_EQ(host.message_boxes[0].caption, "Settings");
        EXPECT_EQ(bounds_of(windows.control_panel).left, 10);
        user::click(windows.control_panel, PANEL_TEMP_BOX);
        host.pump();
        EXPECT_NE(windows.temperature_window, 0);
    }
    std::string path = (config_dir / "ZANVIK.INI").string();
};

TEST_F(unreadable_settings, a_file_of_megabytes) {
    std::ofstream(path) << "[Windows]\nCom Left=200\nCom Top=200\n;" << std::string(2 << 20, 'x');
    expect_reported_and_defaults_used("larger than 1 MB");
}

TEST_F(unreadable_settings, a_fifo) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    expect_reported_and_defaults_used("not a regular file");
}

// The port opens inside the panel's initialisation: its failure is on the
// screen before the panel, which then works on without live input.
TEST_F(startup, a_port_that_fails_is_reported_before_the_panel_shows) {
    set_setting("Ports", "COM9", (config_dir / "no-such-device").string());
    set_setting("COM", "Port", "9");
    bool panel_shown_under_the_box = true;
    host.hold_next_message_box(
        [&] { panel_shown_under_the_box = is_window_visible(windows.control_panel); });
    start();
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].caption, "COM Port Error");
    EXPECT_FALSE(panel_shown_under_the_box);
    EXPECT_TRUE(is_window_visible(windows.control_panel));
    user::click(windows.control_panel, PANEL_TEMP_BOX);
    host.pump();
    EXPECT_NE(windows.temperature_window, 0);
}

TEST_F(startup, closing_the_panel_saves_every_position_and_ends_the_run) {
    start();
    recording.log_file = std::tmpfile();
    user::close(windows.control_panel);
    host.pump();
    EXPECT_FALSE(is_window(windows.main_window));
    EXPECT_FALSE(is_window(windows.control_panel));
    EXPECT_EQ(quit_exit_code(), 0);
    EXPECT_EQ(recording.log_file, nullptr);  // the files are closed
    EXPECT_EQ(shell.panel_template, nullptr);
    EXPECT_EQ(setting("Windows", "Main Left", 0), 10);
    EXPECT_EQ(setting("Windows", "Main Top", 0), 10);
    for (const char* key : {"Msg Left", "Nav Top", "Com Left", "Pwr Top", "Temp Left", "Play Top",
                            "Logging Left", "Option Top"}) {
        EXPECT_EQ(setting("Windows", key, 0), -32768) << key;
    }
}

// Every window clears its own handle as it goes, also when it goes along with
// its owner, so no handle names a window that is gone.
TEST_F(startup, closing_leaves_no_handle_of_a_window_destroyed_with_its_owner) {
    start();
    for (int box : {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX,
                    PANEL_OPTIONS_BOX, PANEL_RAW_RADIO}) {
        user::click(windows.control_panel, box);
    }
    host.pump();
    for (hwnd window :
         {windows.status_window, windows.navigation_window, windows.power_window,
          windows.temperature_window, windows.options_window, windows.message_window}) {
        ASSERT_TRUE(is_window(window));
    }
    user::close(windows.control_panel);
    host.pump();
    const window_handles none;
    for (hwnd window_handles::*handle :
         {&window_handles::main_window, &window_handles::control_panel,
          &window_handles::status_window, &window_handles::navigation_window,
          &window_handles::power_window, &window_handles::temperature_window,
          &window_handles::message_window, &window_handles::options_window}) {
        EXPECT_EQ(windows.*handle, none.*handle);
    }
}

TEST_F(startup, saved_positions_place_the_panel_and_come_back_at_close) {
    set_setting("Windows", "Main Left", "200");
    set_setting("Windows", "Main Top", "150");
    set_setting("Windows", "Nav Left", "-20");
    start();
    EXPECT_EQ(bounds_of(windows.control_panel).left, 200);
    EXPECT_EQ(bounds_of(windows.main_window).top, 150);
    user::move(windows.control_panel, 321, 123);
    host.pump();
    user::close(windows.control_panel);
    host.pump();
    EXPECT_EQ(setting("Windows", "Main Left", 0), 321);
    EXPECT_EQ(setting("Windows", "Main Top", 0), 123);
    EXPECT_EQ(setting("Windows", "Nav Left", 0), -20);  // never opened: as read
}

// Closing ends a playback without giving the port back: the file is closed,
// the playback window goes with the panel, and live input stays off.
TEST_F(startup, closing_in_a_playback_leaves_the_port_closed) {
    start();
    const auto played = config_dir / "T261224.DAT";
    std::ofstream(played, std::ios::binary) << std::string(DATA_BLOCK_SIZE, 'K');
    user::drop_files(windows.control_panel, {played.string()});
    host.pump();
    ASSERT_NE(windows.playback_window, 0);
    ASSERT_FALSE(modem->dtr());
    user::move(windows.playback_window, 400, 300);
    host.pump();
    user::close(windows.control_panel);
    host.pump();
    EXPECT_EQ(recording.playback_file, nullptr);
    EXPECT_EQ(windows.playback_window, 0);
    EXPECT_FALSE(modem->dtr());
    EXPECT_TRUE(host.message_boxes.empty());
    EXPECT_EQ(setting("Windows", "Play Left", 0), 400);
    EXPECT_EQ(setting("Windows", "Play Top", 0), 300);
}

TEST_F(startup, a_position_off_the_screen_starts_at_10_10) {
    host.set_screen_size(800, 600);
    set_setting("Windows", "Main Left", "791");
    set_setting("Windows", "Main Top", "100");
    start();
    EXPECT_EQ(bounds_of(windows.control_panel).left, 10);
    EXPECT_EQ(bounds_of(windows.control_panel).top, 10);
}

TEST_F(startup, the_zanvik_directory_becomes_the_working_directory) {
    const auto logs = config_dir / "Telemetry Logs";
    std::filesystem::create_directories(logs);
    set_setting("General", "Zanvik Dir", logs.string());
    start();
    EXPECT_EQ(std::filesystem::current_path(), logs);
}

// "Zanvik Dir" is read into 99 bytes: a directory of 98 characters is
// reached, and a longer text is cut there.
TEST_F(startup, the_zanvik_directory_is_read_up_to_98_characters) {
    std::string directory = (config_dir / "").string();
    ASSERT_LT(directory.size(), 90u);
    directory += std::string(98 - directory.size(), 'd');
    std::filesystem::create_directories(directory + "/deeper");
    set_setting("General", "Zanvik Dir", directory + "/deeper");
    start();
    EXPECT_EQ(std::filesystem::current_path(), directory);
}

struct directory_case {
    const char* value;
    bool exists_here;  // a directory of that very name in the working directory
};

class startup_directory : public zanvik_run,
                          public ::testing::WithParamInterface<directory_case> {};

// A drive prefix comes from a system with drive letters: even where a
// directory of that literal name exists, it selects nothing.
TEST_P(startup_directory, a_drive_prefix_or_a_missing_directory_leaves_the_directory_alone) {
    std::filesystem::current_path(config_dir);
    if (GetParam().exists_here) {
        std::filesystem::create_directories(config_dir / GetParam().value);
    }
    set_setting("General", "Zanvik Dir", GetParam().value);
    start();
    EXPECT_EQ(std::filesystem::current_path(), config_dir);
}

INSTANTIATE_TEST_SUITE_P(values, startup_directory,
                         ::testing::Values(directory_case{"D:\\LOGS", true},
                                           directory_case{"d:logs", true},
                                           directory_case{"no-such-directory", false}));

TEST_F(startup, without_the_panel_template_the_main_window_runs_alone) {
    set_template_source([](int number) { return number == 1 ? nullptr : zanvik_dialog(number); },
                        zanvik_menu);
    start();
    EXPECT_TRUE(is_window_visible(windows.main_window));
    EXPECT_EQ(windows.control_panel, 0);
    EXPECT_EQ(shell.panel_template, nullptr);
    EXPECT_LT(intake.comm_id, 0);  // the port opens only in the panel's initialisation
    EXPECT_FALSE(modem->dtr());
    // The loop runs until the main window itself is closed.
    user::close(windows.main_window);
    host.pump();
    EXPECT_FALSE(is_window(windows.main_window));
    EXPECT_EQ(setting("Windows", "Main Left", 0), -32768);  // the panel never placed it
}

TEST_F(startup, the_main_window_passes_notifications_and_the_timer_to_reception) {
    start();
    EXPECT_EQ(send_message(windows.main_window, WM_QUERYENDSESSION, 0, 0), 1);
    intake.rx_count = 7;
    set_timer(windows.main_window, 101, 500);
    host.advance(500);
    EXPECT_EQ(intake.rx_count, 0);
    EXPECT_FALSE(timer_running(windows.main_window, RECEPTION_TIMER));
}

// Only the control panel gets the dialog keyboard handling: Enter and Escape
// in another modeless window neither confirm nor cancel it.
TEST_F(startup, other_modeless_windows_take_no_dialog_keys_from_the_loop) {
    start();
    user::click(windows.control_panel, PANEL_OPTIONS_BOX);
    user::click(windows.control_panel, PANEL_RAW_RADIO);
    host.pump();
    for (const hwnd window : {windows.options_window, windows.message_window}) {
        ASSERT_NE(window, 0);
        user::press_enter(window);
        user::press_escape(window);
        host.pump();
        EXPECT_TRUE(is_window(window));
    }
    EXPECT_EQ(setting("COM", "Speed", 0), 0);  // the Options window's OK never ran
}

TEST_F(startup, enter_and_escape_reach_the_panel_through_the_loop) {
    start();
    // The panel has no OK or Cancel command; its keyboard handling takes the
    // keys all the same and nothing changes.
    user::press_enter(windows.control_panel);
    user::press_escape(windows.control_panel);
    host.pump();
    EXPECT_TRUE(is_window(windows.control_panel));
}

}  // namespace
