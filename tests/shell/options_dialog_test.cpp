// SPDX-License-Identifier: GPL-3.0-or-later
// The Options window, opened from the control panel's "Options" box.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "intake/serial_port.h"
#include "resources/options_ids.h"
#include "resources/panel_ids.h"
#include "shell/control_panel.h"
#include "shell/zanvik_fixture.h"

namespace {

// Opens the Options window from the panel, presses its buttons and checks what reaches the
// settings file, the intake state and the port. Unlike a fixture that starts at once, this one
// leaves start() to the test, so settings and devices can be put in place before the program reads
// them. Ports are in-memory devices whose DTR line and baud rate show whether and how they were
// opened. The helpers read the marked buttons from the dialog and the lines and keys from the
// settings file.
class options : public zanvik_run {
protected:
    // OK without a "Port" key reopens on COM1: it must be no real device.
    std::shared_ptr<memory_comm_device> com1 = std::make_shared<memory_comm_device>();
    // Attached after the base has set up and before any test calls start(), so COM1 is there
    // whenever a test leads to its opening.
    void SetUp() override {
        zanvik_run::SetUp();
        attach_memory_device("COM1", com1);
    }
    // The box toggles: clicked while the window is open, it closes it. Call this only with the
    // window closed.
    hwnd open_options() {
        user::click(windows.control_panel, PANEL_OPTIONS_BOX);
        host.pump();
        EXPECT_NE(windows.options_window, 0);
        return windows.options_window;
    }
    void press(hwnd dialog, int id) {
        user::click(dialog, id);
        host.pump();
    }
    // The marked buttons among the option's radio buttons, in id order.
    static std::vector<int> marks(hwnd dialog) {
        std::vector<int> marked;
        for (int id :
             {OPTIONS_COM1_RADIO, OPTIONS_COM2_RADIO, OPTIONS_COM3_RADIO, OPTIONS_COM4_RADIO,
              OPTIONS_1200_RADIO, OPTIONS_9600_RADIO, OPTIONS_MK_I_RADIO, OPTIONS_MK_II_RADIO,
              OPTIONS_19200_RADIO, OPTIONS_38400_RADIO, OPTIONS_RI_RADIO, OPTIONS_DSR_RADIO,
              OPTIONS_DCD_RADIO, OPTIONS_CTS_RADIO}) {
            // The button answers 1 when marked. Asking all the groups at once also reveals a
            // second mark in a group or a group with none.
            if (send_dlg_item_message(dialog, id, BM_GETCHECK, 0, 0) == 1) {
                marked.push_back(id);
            }
        }
        return marked;
    }
    // A line of the settings file, exactly as written.
    static bool has_line(const std::string& line) {
        const std::vector<std::string> lines = settings_lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The keys of a section of the settings file, in file order.
    static std::vector<std::string> keys_of(const std::string& section) {
        std::vector<std::string> keys;
        bool inside = false;
        for (const std::string& line : settings_lines()) {
            if (!line.empty() && line[0] == '[') {
                // Set at each section line, so keys are collected only until the next section
                // begins. The name must match whole: "[COM]" does not match "[COM2]".
                inside = line == "[" + section + "]";
            } else if (inside && line.find('=') != std::string::npos) {
                // Only the part before the first "=" is the key; the value may hold more of them.
                keys.push_back(line.substr(0, line.find('=')));
            }
        }
        return keys;
    }
};

TEST_F(options, without_a_com_section_it_marks_com1_1200_cts_and_mk_i) {
    start();
    const hwnd dialog = open_options();
    // One mark for each group: port, speed, modem type and block line.
    EXPECT_EQ(marks(dialog), (std::vector<int>{OPTIONS_COM1_RADIO, OPTIONS_1200_RADIO,
                                               OPTIONS_MK_I_RADIO, OPTIONS_CTS_RADIO}));
    EXPECT_EQ(get_dlg_item_text(dialog, OPTIONS_DIRECTORY_FIELD), "");
    EXPECT_TRUE(checked(windows.control_panel, PANEL_OPTIONS_BOX));
    EXPECT_EQ(get_owner(dialog), windows.control_panel);
    EXPECT_EQ(get_window_text(dialog), "Options");
}

TEST_F(options, it_marks_port_speed_and_directory_from_the_file_and_the_rest_from_memory) {
    // Port 4 is written below, so start() opens COM4 and needs a device there.
    auto com4 = std::make_shared<memory_comm_device>();
    attach_memory_device("COM4", com4);
    set_setting("COM", "Port", "4");
    // 38400 does not fit a signed 16-bit number and is stored as 38400 - 65536 = -27136. The
    // window must read it back as 38400.
    set_setting("COM", "Speed", "-27136");
    set_setting("COM", "Modem", "514");
    set_setting("General", "Zanvik Dir", "/Data/Zanvik");
    start();
    intake.block_mask = 32;  // memory, not the file, decides the block line
    // Memory says 32 and the file 128. The DSR mark expected below belongs to 32, so a window that
    // read the file would mark DCD and fail.
    set_setting("COM", "Block", "128");
    const hwnd dialog = open_options();
    EXPECT_EQ(marks(dialog), (std::vector<int>{OPTIONS_COM4_RADIO, OPTIONS_MK_II_RADIO,
                                               OPTIONS_38400_RADIO, OPTIONS_DSR_RADIO}));
    EXPECT_EQ(get_dlg_item_text(dialog, OPTIONS_DIRECTORY_FIELD), "/Data/Zanvik");
}

TEST_F(options, values_it_does_not_offer_mark_nothing_or_1200) {
    set_setting("COM", "Speed", "2400");
    set_setting("COM", "Port", "7");
    set_setting("COM", "Block", "8");
    // The window offers no COM7, but the program can run on it, so the fixture's modem is placed
    // there for start() to open.
    attach_memory_device("COM7", modem);
    start();
    const hwnd dialog = open_options();
    // Port 7 and block value 8 match no button, so their groups stay without a mark; speed 2400
    // falls back to the 1200 button.
    EXPECT_EQ(marks(dialog), (std::vector<int>{OPTIONS_1200_RADIO, OPTIONS_MK_I_RADIO}));
    press(dialog, IDOK);
    EXPECT_EQ(setting("COM", "Speed", 0), 1200);
    EXPECT_EQ(setting("COM", "Block", 0), 128);  // none marked: the last choice
    // The port group follows the same rule as the block line above: with no mark it gives its last
    // button, COM4.
    EXPECT_EQ(setting("COM", "Port", 0), 4);
}

TEST_F(options, ok_writes_all_five_keys_in_order_and_closes) {
    start();
    const hwnd dialog = open_options();
    press(dialog, OPTIONS_38400_RADIO);  // 38400
    press(dialog, OPTIONS_DCD_RADIO);    // DCD
    press(dialog, OPTIONS_MK_II_RADIO);  // Mk II
    press(dialog, IDOK);

    // The order in the file is the order of writing, so this also fixes the sequence of the
    // writes.
    EXPECT_EQ(keys_of("COM"), (std::vector<std::string>{"Speed", "Block", "Port", "Modem"}));
    EXPECT_EQ(keys_of("General"), (std::vector<std::string>{"Zanvik Dir"}));
    EXPECT_EQ(setting("COM", "Speed", 0), -27136);
    EXPECT_EQ(setting("COM", "Block", 0), 128);
    EXPECT_EQ(setting("COM", "Modem", 0), 514);
    // The intake state is checked as well as the file, because reception works from memory and
    // does not wait for a new start.
    EXPECT_EQ(intake.block_mask, 128);    // at once
    EXPECT_EQ(intake.block_length, 514);  // from the next byte on
    EXPECT_FALSE(is_window(dialog));
    EXPECT_EQ(windows.options_window, 0);
    EXPECT_FALSE(checked(windows.control_panel, PANEL_OPTIONS_BOX));

    // A newly opened window has to show what was just stored, COM1 included, which was never
    // clicked but was marked and so written by OK.
    const hwnd again = open_options();
    EXPECT_EQ(marks(again), (std::vector<int>{OPTIONS_COM1_RADIO, OPTIONS_MK_II_RADIO,
                                              OPTIONS_38400_RADIO, OPTIONS_DCD_RADIO}));
}

// Every choice of every group, as the text written and as the value taken in
// memory; the window shows each choice again when it next opens.
TEST_F(options, each_choice_is_written_as_its_value_and_shown_again) {
    struct row {
        int port, modem, speed, block;  // the buttons clicked
        const char* lines[4];           // "Speed", "Block", "Port", "Modem" as written
        std::uint16_t block_mask, block_length;
    };
    // Taken together the rows use each button of each group at least once. The speed 38400 appears
    // as -27136, its signed 16-bit form, and the block length follows the modem type: 512 for Mk
    // I, 514 for Mk II.
    const row rows[] = {
        {OPTIONS_COM3_RADIO,
         OPTIONS_MK_II_RADIO,
         OPTIONS_9600_RADIO,
         OPTIONS_DSR_RADIO,
         {"Speed=9600", "Block=32", "Port=3", "Modem=514"},
         32,
         514},
        {OPTIONS_COM4_RADIO,
         OPTIONS_MK_I_RADIO,
         OPTIONS_19200_RADIO,
         OPTIONS_RI_RADIO,
         {"Speed=19200", "Block=64", "Port=4", "Modem=512"},
         64,
         512},
        {OPTIONS_COM1_RADIO,
         OPTIONS_MK_II_RADIO,
         OPTIONS_38400_RADIO,
         OPTIONS_DCD_RADIO,
         {"Speed=-27136", "Block=128", "Port=1", "Modem=514"},
         128,
         514},
        {OPTIONS_COM2_RADIO,
         OPTIONS_MK_I_RADIO,
         OPTIONS_1200_RADIO,
         OPTIONS_CTS_RADIO,
         {"Speed=1200", "Block=16", "Port=2", "Modem=512"},
         16,
         512},
    };
    // COM3 and COM4 need devices, as OK opens the new port at once; COM1 has one from SetUp.
    attach_memory_device("COM3", std::make_shared<memory_comm_device>());
    attach_memory_device("COM4", std::make_shared<memory_comm_device>());
    start();
    for (const row& r : rows) {
        hwnd dialog = open_options();
        for (int id : {r.port, r.modem, r.speed, r.block}) {
            press(dialog, id);
        }
        std::vector<int> shown = {r.port, r.modem, r.speed, r.block};
        // The clicks and the marks come in different orders, so both lists are sorted before they
        // are compared.
        std::sort(shown.begin(), shown.end());
        std::vector<int> marked = marks(dialog);
        std::sort(marked.begin(), marked.end());
        // Four marks that equal the four clicks also show that each click cleared the old mark of
        // its group.
        EXPECT_EQ(marked, shown) << "one mark a group";
        press(dialog, IDOK);
        for (const char* line : r.lines) {
            EXPECT_TRUE(has_line(line)) << line;
        }
        EXPECT_EQ(intake.block_mask, r.block_mask);
        EXPECT_EQ(intake.block_length, r.block_length);
        EXPECT_GE(intake.comm_id, 0) << r.lines[2];  // the new port opened
        dialog = open_options();
        marked = marks(dialog);
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(marked, shown) << r.lines[0];
        // Closes the window without writing, so that the next row's click on the panel box opens
        // it instead of closing it.
        press(dialog, IDCANCEL);
    }
    EXPECT_TRUE(host.message_boxes.empty());
}

// The block line and the block length change for the very next byte: the
// port is not opened again, so the block under way goes on.
TEST_F(options, a_new_block_line_and_modem_type_apply_to_the_block_under_way) {
    set_setting("COM", "Port", "2");  // the port stays: nothing is reopened
    start();
    const auto wire = wire_block(data_block('Q'));
    // The first 300 bytes of a block that takes 514 on the wire; the options change while it is
    // under way.
    feed({wire.begin(), wire.begin() + 300});
    // Raises DCD while the program still watches CTS, so the line counts as active only once the
    // new choice is in use.
    modem->set_modem_status(MS_RLSD_ON);
    ASSERT_FALSE(block_line_active());  // still CTS

    const hwnd dialog = open_options();
    press(dialog, OPTIONS_DCD_RADIO);
    press(dialog, OPTIONS_MK_II_RADIO);
    press(dialog, IDOK);
    EXPECT_TRUE(block_line_active());
    // Still 300: the bytes received before OK were neither dropped nor counted again.
    EXPECT_EQ(intake.rx_count, 300);

    feed({wire.begin() + 300, wire.begin() + 512});
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "---");  // not yet: 514 bytes now
    feed({wire.begin() + 512, wire.end()});
    EXPECT_EQ(panel_text(PANEL_BYTES_FIELD), "514");
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "OK");

    // The same block with one bit flipped. It has to fail, which shows that the "OK" above came
    // from a real check.
    auto damaged = wire;
    damaged[200] ^= 0x01;
    feed(damaged);
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "Fail");
}

TEST_F(options, a_new_port_reopens_the_port_and_a_new_speed_waits_for_the_next_open) {
    start();
    ASSERT_TRUE(modem->dtr());  // COM2, the default when opening
    hwnd dialog = open_options();
    press(dialog, IDOK);  // shows COM1 without a "Port" key: writing it changes the port
    EXPECT_EQ(setting("COM", "Port", 0), 1);
    EXPECT_TRUE(com1->dtr());
    EXPECT_EQ(com1->settings().baud_rate, 1200u);
    // Opening COM2 here succeeds only if the program has closed it on moving to COM1.
    const int com2 = open_comm("COM2", 4096, 512);  // released
    EXPECT_GE(com2, 0);
    close_comm(com2);

    dialog = open_options();
    press(dialog, OPTIONS_9600_RADIO);  // 9600 alone
    press(dialog, IDOK);
    // The speed is stored but the port is unchanged, so it is not reopened and the device keeps
    // the rate it was opened with.
    EXPECT_EQ(com1->settings().baud_rate, 1200u);
}

TEST_F(options, a_port_that_fails_to_reopen_shows_the_message_and_the_window_still_closes) {
    start();
    hwnd dialog = open_options();
    press(dialog, OPTIONS_COM4_RADIO);  // COM4: nothing there
    // Maps COM4 to a path in the test's own directory that does not exist, so the outcome does not
    // depend on the machine's devices. It can be set after start() because the mapping is asked
    // when the port opens.
    set_setting("Ports", "COM4", (config_dir / "no-such-device").string());
    press(dialog, IDOK);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Unable to initialise communications\n" +
                                              (config_dir / "no-such-device").string() +
                                              " does not exist");
    // The choice is stored although the port failed, so the next start tries COM4 again.
    EXPECT_EQ(setting("COM", "Port", 0), 4);
    EXPECT_FALSE(is_window(dialog));
}

// While playback holds the port closed, a new port opens when playback ends,
// once: opening it at OK as well would open one device twice.
TEST_F(options, a_new_port_during_playback_opens_when_playback_ends) {
    start();
    const auto log = config_dir / "T250101.DAT";
    std::ofstream(log, std::ios::binary) << std::string(DATA_BLOCK_SIZE, 'K');
    user::drop_files(windows.control_panel, {log.string()});
    host.pump();
    // The rest of the test means something only while playback holds the port closed.
    ASSERT_NE(windows.playback_window, 0);
    hwnd dialog = open_options();
    press(dialog, IDOK);  // COM1 marked: a new port
    EXPECT_EQ(setting("COM", "Port", 0), 1);
    // OK has written the new port, but must not open it during playback.
    EXPECT_FALSE(com1->dtr());
    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);
    host.pump();
    // Ending playback opens the port by the settings of that moment, so COM1 comes up and not the
    // port used before.
    EXPECT_TRUE(com1->dtr());
    EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(options, cancel_changes_nothing) {
    start();
    // The whole file is compared afterwards, so a key written by mistake in any section is
    // noticed.
    const auto before = settings_lines();
    const hwnd dialog = open_options();
    for (int id :
         {OPTIONS_COM4_RADIO, OPTIONS_38400_RADIO, OPTIONS_RI_RADIO, OPTIONS_MK_II_RADIO}) {
        press(dialog, id);
    }
    // An existing directory, so entering it by mistake would show in the working directory.
    user::type_text(dialog, OPTIONS_DIRECTORY_FIELD, config_dir.string());
    const auto directory = std::filesystem::current_path();
    press(dialog, IDCANCEL);
    EXPECT_EQ(settings_lines(), before);
    // 16 and 512 stand for CTS and Mk I, the values in force before RI and Mk II were clicked.
    EXPECT_EQ(intake.block_mask, 16);
    EXPECT_EQ(intake.block_length, 512);
    EXPECT_EQ(std::filesystem::current_path(), directory);
    EXPECT_TRUE(modem->dtr());
    EXPECT_FALSE(is_window(dialog));
    EXPECT_FALSE(checked(windows.control_panel, PANEL_OPTIONS_BOX));
}

// The frame's close box and a second click on the panel's box close it as
// Cancel does: nothing written, the box cleared.
TEST_F(options, closing_it_otherwise_is_cancel) {
    start();
    const auto before = settings_lines();
    hwnd dialog = open_options();
    // A change that OK would write, so that an unchanged file below proves something.
    press(dialog, OPTIONS_38400_RADIO);
    user::close(dialog);
    host.pump();
    EXPECT_FALSE(is_window(dialog));
    EXPECT_EQ(windows.options_window, 0);
    EXPECT_FALSE(checked(windows.control_panel, PANEL_OPTIONS_BOX));

    dialog = open_options();
    press(dialog, OPTIONS_MK_II_RADIO);
    // A second click on the box while the window is open, with Mk II marked but not confirmed.
    user::click(windows.control_panel, PANEL_OPTIONS_BOX);
    host.pump();
    EXPECT_FALSE(is_window(dialog));
    EXPECT_EQ(windows.options_window, 0);
    EXPECT_FALSE(checked(windows.control_panel, PANEL_OPTIONS_BOX));
    // Compared once for both ways of closing; neither may have written a line.
    EXPECT_EQ(settings_lines(), before);
    EXPECT_EQ(intake.block_length, 512);
}

TEST_F(options, the_directory_keeps_its_case_and_becomes_the_working_directory) {
    // Capitals and small letters mixed, so a path turned to one case would neither match nor be
    // found where names are case-sensitive.
    const auto telemetry = config_dir / "Telemetry";
    std::filesystem::create_directories(telemetry);
    start();
    const hwnd dialog = open_options();
    user::type_text(dialog, OPTIONS_DIRECTORY_FIELD, telemetry.string());
    EXPECT_EQ(get_dlg_item_text(dialog, OPTIONS_DIRECTORY_FIELD), telemetry.string());
    press(dialog, IDOK);
    EXPECT_EQ(get_private_profile_string("General", "Zanvik Dir", "", SETTINGS_FILE),
              telemetry.string());
    EXPECT_EQ(std::filesystem::current_path(), telemetry);
}

TEST_F(options, a_drive_prefix_is_stored_but_selects_nothing) {
    std::filesystem::current_path(config_dir);
    // Where a backslash is an ordinary character in file names, this makes one directory of
    // exactly that name in the working directory. Entering the typed text would then succeed, so
    // staying put shows that the drive prefix is held back.
    std::filesystem::create_directories(config_dir / "D:\\TELEMETRY");
    start();
    const hwnd dialog = open_options();
    user::type_text(dialog, OPTIONS_DIRECTORY_FIELD, "D:\\TELEMETRY");
    press(dialog, IDOK);
    EXPECT_EQ(get_private_profile_string("General", "Zanvik Dir", "", SETTINGS_FILE),
              "D:\\TELEMETRY");
    EXPECT_EQ(std::filesystem::current_path(), config_dir);
}

// The directory is written as typed, whether it exists or not, at most 98
// characters of it; only one that exists becomes the working directory, and
// nothing is said about one that does not.
TEST_F(options, the_directory_is_stored_as_typed_and_entered_when_it_exists) {
    // The name alone has 120 characters, so the path is longer than 98 wherever the test's
    // directory lies.
    const std::string deep = (config_dir / std::string(120, 'd')).string();
    struct row {
        std::string typed, stored;
        bool entered;
    };
    // The third path is cut to 98 characters and names nothing that exists, so it is stored but
    // not entered. Only the last row names a real directory.
    const row rows[] = {
        {(config_dir / "missing").string(), (config_dir / "missing").string(), false},
        {"", "", false},
        {deep, deep.substr(0, 98), false},
        {config_dir.string(), config_dir.string(), true},
    };
    start();
    for (const row& r : rows) {
        // Back to the starting directory before each row, so that a change can only come from this
        // row's OK.
        std::filesystem::current_path(start_dir);
        const hwnd dialog = open_options();
        user::type_text(dialog, OPTIONS_DIRECTORY_FIELD, r.typed);
        press(dialog, IDOK);
        // The default "?" tells a key that is missing from one stored empty, which the second row
        // expects.
        EXPECT_EQ(get_private_profile_string("General", "Zanvik Dir", "?", SETTINGS_FILE),
                  r.stored);
        EXPECT_EQ(std::filesystem::current_path(), r.entered ? config_dir : start_dir) << r.typed;
    }
    EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(options, a_long_stored_directory_shows_its_first_98_characters) {
    // 131 characters in all; the field shows the slash and the first 97 letters.
    const std::string long_directory = "/" + std::string(130, 'x');
    set_setting("General", "Zanvik Dir", long_directory);
    start();
    const hwnd dialog = open_options();
    EXPECT_EQ(get_dlg_item_text(dialog, OPTIONS_DIRECTORY_FIELD), long_directory.substr(0, 98));
}

TEST_F(options, its_position_is_kept_while_it_moves) {
    start();
    const hwnd dialog = open_options();
    // Never placed: set out beside the panel, on the right.
    EXPECT_GE(bounds_of(dialog).left, bounds_of(windows.control_panel).right);
    user::move(dialog, 222, 111);
    host.pump();
    // Checked while the window is still open: the position is stored as it moves, not when it
    // closes.
    EXPECT_EQ(positions.option.left, 222);
    EXPECT_EQ(positions.option.top, 111);
}

}  // namespace
