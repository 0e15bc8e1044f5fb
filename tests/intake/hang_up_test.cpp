// SPDX-License-Identifier: GPL-3.0-or-later
// A modem line that hangs up and comes back, through real pseudo-terminals:
// the device is named by a symlink (as a by-id name is), the terminal's
// writer closes, and a new terminal appears behind the same name. The panel
// says the port was lost, once and without a message box; the port is tried
// every second and reopened when it is back, or at once by Options -> OK;
// the log goes on into the same file and holds whole blocks only.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "intake/port_loss.h"
#include "resources/options_ids.h"
#include "shell/zanvik_fixture.h"

namespace {

// One writer end of a terminal, and the link that names its device.
struct modem_line {
    int master = -1;
    bool open(const std::filesystem::path& link) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            return false;
        }
        // Repointed as udev repoints a by-id name: a new link renamed over the old.
        const std::filesystem::path fresh = link.string() + ".new";
        std::filesystem::remove(fresh);
        std::filesystem::create_symlink(ptsname(master), fresh);
        std::filesystem::rename(fresh, link);
        return true;
    }
    // The writer goes, and udev takes the by-id name away with the device
    // (the terminal's own number may soon name another program's terminal).
    void hang_up(const std::filesystem::path& link) {
        ::close(master);
        master = -1;
        std::filesystem::remove(link);
    }
    ~modem_line() {
        if (master >= 0) {
            ::close(master);
        }
    }
};

struct hang_up_case {
    const char* name;
    std::size_t partial_bytes;  // of the next block, sent before the hang-up
    bool options_ok;            // reopened by Options -> OK instead of the retry
};

class hang_up : public zanvik_run, public ::testing::WithParamInterface<hang_up_case> {
protected:
    std::filesystem::path link;
    void SetUp() override {
        zanvik_run::SetUp();
        link = config_dir / "usb-modem-if00";
        set_setting("Ports", "COM2", link.string());
        set_setting("COM", "Modem", "514");
        set_setting("COM", "Port", "2");
        attach_memory_device("COM2", nullptr);  // the real driver
    }
    static void send(const modem_line& line, const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(write(line.master, bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Bounded, so a fault fails instead of hanging.
    void pump_until(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            host.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static std::string input_frame() { return panel_text(PANEL_INPUT_FRAME); }
    static std::string input_tooltip() {
        return get_control_tooltip(get_dlg_item(windows.control_panel, PANEL_INPUT_FRAME));
    }
};

TEST_P(hang_up, is_shown_once_and_the_port_comes_back_by_itself_or_through_options) {
    const hang_up_case& c = GetParam();
    modem_line first;
    ASSERT_TRUE(first.open(link));
    start();
    ASSERT_GE(intake.comm_id, 0);
    log_to_scratch_file();
    const std::vector<std::uint8_t> one = data_block('K', 1);
    send(first, wire_block(one));
    pump_until([] { return recording.logged_block_count == 1; });
    ASSERT_EQ(recording.logged_block_count, 1u);
    std::vector<std::uint8_t> partial = wire_block(data_block('Q', 2));
    partial.resize(c.partial_bytes);
    send(first, partial);
    pump_until([&] { return intake.rx_count == c.partial_bytes; });

    first.hang_up(link);
    pump_until([] { return input_frame() == "COM2 lost"; });
    EXPECT_EQ(input_frame(), "COM2 lost");
    EXPECT_NE(input_tooltip().find(link.string()), std::string::npos) << input_tooltip();
    EXPECT_EQ(intake.rx_count, 0);  // the partial block went with the line
    // Seconds without the device: tried every second, quietly.
    for (int second = 0; second < 3; ++second) {
        host.advance(PORT_RETRY_MS);
        EXPECT_EQ(input_frame(), "COM2 lost");
    }
    EXPECT_TRUE(host.message_boxes.empty());

    modem_line second;
    ASSERT_TRUE(second.open(link));
    if (c.options_ok) {
        user::click(windows.control_panel, PANEL_OPTIONS_BOX);
        ASSERT_NE(windows.options_window, 0u);
        user::click(windows.options_window, IDOK);
    } else {
        host.advance(PORT_RETRY_MS);
    }
    EXPECT_EQ(input_frame(), "COM2 back");
    EXPECT_NE(input_tooltip().find(link.string()), std::string::npos) << input_tooltip();
    ASSERT_GE(intake.comm_id, 0);
    EXPECT_TRUE(host.message_boxes.empty());

    const std::vector<std::uint8_t> three = data_block('K', 3);
    send(second, wire_block(three));
    pump_until([] { return recording.logged_block_count == 2; });
    std::vector<std::uint8_t> expected = one;
    expected.insert(expected.end(), three.begin(), three.end());
    EXPECT_EQ(logged_bytes(), expected);

    // Lost again: said again, once.
    second.hang_up(link);
    pump_until([] { return input_frame() == "COM2 lost"; });
    EXPECT_EQ(input_frame(), "COM2 lost");
    EXPECT_TRUE(host.message_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(lines, hang_up,
                         ::testing::Values(hang_up_case{"idle", 0, false},
                                           hang_up_case{"mid_block", 300, false},
                                           hang_up_case{"idle_then_options_ok", 0, true},
                                           hang_up_case{"mid_block_then_options_ok", 300, true}),
                         [](const ::testing::TestParamInfo<hang_up_case>& info) {
                             return info.param.name;
                         });

}  // namespace
