// SPDX-License-Identifier: GPL-3.0-or-later
// The settings disk full: what the user chose still happens, and one message
// says that it could not be saved. Driven through the Options window and the
// main window's close as a user does, on a real full file system.
#include <gtest/gtest.h>

#include "common/settings_store.h"
#include "intake/serial_port.h"
#include "resources/options_ids.h"
#include "resources/panel_ids.h"
#include "shell/zanvik_fixture.h"
#include "support/full_disk.h"

namespace {

class settings_full_disk : public zanvik_run {
protected:
    std::shared_ptr<memory_comm_device> com3 = std::make_shared<memory_comm_device>();
    std::filesystem::path disk;

    void SetUp() override {
        zanvik_run::SetUp();
        attach_memory_device("COM3", com3);
        disk = config_dir / "disk";
        std::filesystem::create_directories(disk);
    }
    // The settings move onto the disk, holding "Port" before it fills up.
    void use_disk(full_disk& full) {
        set_profile_directory(disk.string());
        set_setting("COM", "Port", "2");
        full.fill();
    }
    void expect_one_failure_told(const full_disk& full) {
        ASSERT_EQ(host.message_boxes.size(), 1u);
        const std::string& text = host.message_boxes[0].text;
        const std::string start = "Unable to save the settings: " + profile_path(SETTINGS_FILE);
        EXPECT_EQ(text.substr(0, start.size()), start) << text;
        const char* reason = full.real() ? ": No space left on device" : ": File too large";
        EXPECT_NE(text.find(reason), std::string::npos) << text;
        EXPECT_EQ(host.message_boxes[0].caption, "Settings");
    }
};

TEST_F(settings_full_disk, options_ok_opens_the_port_chosen_and_says_once_it_is_not_saved) {
    full_disk full(disk);
    use_disk(full);
    start();
    ASSERT_TRUE(modem->dtr());  // COM2
    user::click(windows.control_panel, PANEL_OPTIONS_BOX);
    host.pump();
    const hwnd dialog = windows.options_window;
    ASSERT_NE(dialog, 0);
    user::click(dialog, OPTIONS_COM3_RADIO);
    user::click(dialog, OPTIONS_9600_RADIO);
    user::click(dialog, IDOK);
    host.pump();

    EXPECT_FALSE(is_window(dialog));
    const int com2 = open_comm("COM2", 4096, 512);  // COM2 released
    EXPECT_GE(com2, 0);
    close_comm(com2);
    EXPECT_TRUE(com3->dtr());  // COM3 opened, at the speed chosen
    EXPECT_EQ(com3->settings().baud_rate, 9600u);
    expect_one_failure_told(full);
    EXPECT_EQ(get_private_profile_int("COM", "Port", 0, SETTINGS_FILE), 2u);  // the old file

    // The run goes on with the choice: the next open (the end of a playback,
    // say) takes COM3 again, and Options shows it.
    close_comm(intake.comm_id);
    EXPECT_TRUE(open_comm_port());
    EXPECT_TRUE(com3->dtr());
    EXPECT_EQ(com3->settings().baud_rate, 9600u);
    user::click(windows.control_panel, PANEL_OPTIONS_BOX);
    host.pump();
    EXPECT_TRUE(checked(windows.options_window, OPTIONS_COM3_RADIO));
    EXPECT_TRUE(checked(windows.options_window, OPTIONS_9600_RADIO));
}

// Every key of section "Windows" fails at the exit, and the user hears once.
TEST_F(settings_full_disk, the_positions_not_saved_at_exit_are_told_once) {
    full_disk full(disk);
    use_disk(full);
    start();
    user::close(windows.main_window);
    host.pump();
    expect_one_failure_told(full);
}

}  // namespace
