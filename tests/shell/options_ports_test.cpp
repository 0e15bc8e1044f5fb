// SPDX-License-Identifier: GPL-3.0-or-later
// The Options window's serial ports: the device the marked port maps to, and
// mapping it to a device found on the machine with "Ports...", driven as a
// user drives it, with pseudo-terminals standing in for USB adapters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/serial_devices.h"
#include "resources/options_ids.h"
#include "resources/serial_device_ids.h"
#include "shell/control_panel.h"
#include "shell/port_mapping.h"
#include "shell/zanvik_fixture.h"

namespace {

class options_ports : public zanvik_run {
protected:
    std::vector<int> masters;
    std::filesystem::path dev;

    void SetUp() override {
        zanvik_run::SetUp();
        attach_memory_device("COM2", nullptr);  // the real driver
        dev = config_dir / "dev";
        std::filesystem::create_directories(dev / "serial/by-id");
        set_serial_device_roots(dev.string(), (config_dir / "sys").string());
    }
    void TearDown() override {
        set_serial_device_roots("", "");
        zanvik_run::TearDown();
        for (int master : masters) {
            close(master);
        }
    }
    std::string new_terminal() {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        masters.push_back(master);
        return ptsname(master);
    }
    // A USB adapter in the made-up /dev: ttyUSB<n> leading to a new terminal.
    std::string adapter(int n) {
        const std::string node = (dev / ("ttyUSB" + std::to_string(n))).string();
        std::filesystem::create_symlink(new_terminal(), node);
        return node;
    }
    hwnd open_options() {
        user::click(windows.control_panel, PANEL_OPTIONS_BOX);
        host.pump();
        return windows.options_window;
    }
    static std::string port_line(hwnd options) {
        return get_dlg_item_text(options, OPTIONS_PORT_DEVICE_TEXT) + " / " +
               get_dlg_item_text(options, OPTIONS_PORT_PROBLEM_TEXT);
    }
    // Whether the driver holds `device` open: a second open is refused then.
    static bool held(const std::string& device) {
        const int id = open_comm(device, 4096, 512);
        if (id >= 0) {
            close_comm(id);
        }
        return id == IE_OPEN;
    }
    // "Ports...", answered by `choose` inside the modal device dialog.
    void map_with(hwnd options, std::function<void(hwnd)> choose) {
        host.answer_next_modal(std::move(choose));
        user::click(options, OPTIONS_PORTS_BUTTON);
        host.pump();
    }
};

TEST_F(options_ports, the_line_shows_where_the_marked_port_goes_and_follows_the_buttons) {
    const std::string terminal = new_terminal();
    const std::string missing = (dev / "ttyUSB9").string();
    set_setting("COM", "Port", "2");
    set_setting("Ports", "COM2", terminal);
    set_setting("Ports", "COM4", missing);
    start();
    const hwnd options = open_options();
    EXPECT_EQ(port_line(options), "COM2 is " + terminal + " / You may open it.");
    user::click(options, OPTIONS_COM4_RADIO);
    EXPECT_EQ(port_line(options), "COM4 is " + missing + " / It does not exist.");
    user::click(options, OPTIONS_COM1_RADIO);
    EXPECT_EQ(get_dlg_item_text(options, OPTIONS_PORT_DEVICE_TEXT), "COM1 is /dev/ttyS0");
}

// Another program holds the device with a lock, as the comm driver does: the
// line says it is in use, and by whom, as long as it holds it.
TEST_F(options_ports, a_device_another_program_holds_reads_in_use) {
    const std::string terminal = new_terminal();
    set_setting("COM", "Port", "2");
    set_setting("Ports", "COM4", terminal);
    // The holder locks the device, says so, and holds it until `release` closes
    // (also when this test ends early).
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        close(release[1]);
        const int held = open(terminal.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        const char locked = held >= 0 && flock(held, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        char ignored = 0;
        if (write(ready[1], &locked, 1) == 1) {
            [[maybe_unused]] const ssize_t until_released = read(release[0], &ignored, 1);
        }
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char locked = 0;
    const bool told = read(ready[0], &locked, 1) == 1;
    close(ready[0]);
    start();
    const hwnd options = open_options();
    user::click(options, OPTIONS_COM4_RADIO);
    const std::string held_line = port_line(options);
    close(release[1]);
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(told && locked == 'y');
    EXPECT_EQ(held_line,
              "COM4 is " + terminal + " / It is in use by PID " + std::to_string(holder) + ".");
    user::click(options, OPTIONS_COM1_RADIO);
    user::click(options, OPTIONS_COM4_RADIO);
    EXPECT_EQ(port_line(options), "COM4 is " + terminal + " / You may open it.");
}

TEST_F(options_ports, a_device_chosen_with_ports_is_written_at_ok_and_opened_at_once) {
    const std::string old_terminal = new_terminal();
    const std::string usb0 = adapter(0);
    const std::string usb1 = adapter(1);
    const std::string by_id = (dev / "serial/by-id/usb-Test_Modem-if00-port0").string();
    std::filesystem::create_symlink("../../ttyUSB1", by_id);
    set_setting("COM", "Port", "2");
    set_setting("Ports", "COM2", old_terminal);
    start();
    ASSERT_TRUE(held(old_terminal));
    const hwnd options = open_options();

    std::vector<std::string> entries;
    std::string prompt;
    map_with(options, [&](hwnd dialog) {
        prompt = get_window_text(dialog);
        entries = find_window(get_dlg_item(dialog, SERIAL_DEVICE_LIST))->items;
        user::select_entry(dialog, SERIAL_DEVICE_LIST, 2);
        user::click(dialog, IDOK);
    });
    EXPECT_EQ(prompt, "Serial Device for COM2");
    ASSERT_EQ(entries.size(), 4u);  // the default, the two adapters, the mapped terminal
    EXPECT_EQ(entries[0], "/dev/ttyS1 - the default");
    EXPECT_EQ(entries[1], usb0);
    EXPECT_EQ(entries[2], by_id + " (" + usb1 + ")");
    EXPECT_EQ(entries[3], old_terminal + " - COM2");
    EXPECT_EQ(port_line(options), "COM2 is " + by_id + " / You may open it.");
    EXPECT_EQ(get_private_profile_string("Ports", "COM2", "", SETTINGS_FILE), old_terminal);

    user::click(options, IDOK);
    host.pump();
    EXPECT_TRUE(host.message_boxes.empty());
    EXPECT_EQ(get_private_profile_string("Ports", "COM2", "", SETTINGS_FILE), by_id);
    EXPECT_FALSE(held(old_terminal));  // the port opened again, on the new device
    EXPECT_TRUE(held(by_id));
}

TEST_F(options_ports, cancel_forgets_the_device_chosen_and_the_default_can_be_chosen_again) {
    const std::string terminal = new_terminal();
    adapter(0);
    set_setting("COM", "Port", "2");
    set_setting("Ports", "COM2", terminal);
    start();
    hwnd options = open_options();
    map_with(options, [](hwnd dialog) {
        user::double_click_entry(dialog, SERIAL_DEVICE_LIST, 1);  // a double click chooses
    });
    EXPECT_EQ(get_dlg_item_text(options, OPTIONS_PORT_DEVICE_TEXT),
              "COM2 is " + (dev / "ttyUSB0").string());
    user::click(options, IDCANCEL);
    host.pump();
    EXPECT_EQ(get_private_profile_string("Ports", "COM2", "", SETTINGS_FILE), terminal);
    EXPECT_TRUE(held(terminal));

    options = open_options();
    EXPECT_EQ(get_dlg_item_text(options, OPTIONS_PORT_DEVICE_TEXT), "COM2 is " + terminal);
    map_with(options, [](hwnd dialog) {
        user::select_entry(dialog, SERIAL_DEVICE_LIST, 0);
        user::click(dialog, IDOK);
    });
    user::click(options, IDOK);
    host.pump();
    EXPECT_EQ(get_private_profile_string("Ports", "COM2", "unset", SETTINGS_FILE), "");
    EXPECT_FALSE(held(terminal));
}

}  // namespace
