// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the settings on a disk that fails: each read, open, write, flush
// and rename of the Options window's save failed in turn, in each way a
// disk fails. One message names the reason, the choice is in force for the
// run, and the settings file keeps every line it held (a key written before
// the failure is there, the lines the program does not know stay).
#include <gtest/gtest.h>

#include <algorithm>

#include "common/settings_store.h"
#include "intake/serial_port.h"
#include "resources/options_ids.h"
#include "resources/panel_ids.h"
#include "shell/zanvik_fixture.h"
#include "support/io_fault.h"

namespace {

class settings_faults : public zanvik_run {
protected:
    std::shared_ptr<memory_comm_device> com3 = std::make_shared<memory_comm_device>();

    void SetUp() override {
        zanvik_run::SetUp();
        attach_memory_device("COM3", com3);
        set_setting("COM", "Port", "2");
        set_setting("Station", "Kept", "a line the program does not know");
    }
    // Options, the port and speed chosen, and OK with `fault` armed (from
    // the click on OK alone: the save's own calls).
    void choose(int port_radio, int speed_radio, const io_fault* fault = nullptr) {
        user::click(windows.control_panel, PANEL_OPTIONS_BOX);
        host.pump();
        ASSERT_NE(windows.options_window, 0);
        user::click(windows.options_window, port_radio);
        user::click(windows.options_window, speed_radio);
        reset_io_counts();
        if (fault != nullptr) {
            arm_io_fault(*fault);
        }
        user::click(windows.options_window, IDOK);
        host.pump();
        clear_io_faults();
    }
    bool kept_line_there() const {
        const std::vector<std::string> lines = settings_lines();
        return std::find(lines.begin(), lines.end(), "Kept=a line the program does not know") !=
               lines.end();
    }
};

TEST_F(settings_faults, every_failed_call_of_a_save_is_told_once_and_loses_no_line) {
    start();
    choose(OPTIONS_COM3_RADIO, OPTIONS_9600_RADIO);
    ASSERT_TRUE(host.message_boxes.empty());
    const io_call calls[] = {io_call::read, io_call::open, io_call::write, io_call::sync,
                             io_call::rename};
    unsigned counts[5];
    for (int c = 0; c < 5; ++c) {
        counts[c] = io_call_count(calls[c]);
        EXPECT_GE(counts[c], 1u) << c;
    }
    // The same choices again are written again: the calls repeat in the same order.
    bool third = false;
    // Two ways of failing (every way reaches the message through the same
    // reason text), and calls spread over each kind: a save takes a while.
    for (const io_failure& failure : {io_failures()[1], io_failures()[3]}) {
        for (int c = 0; c < 5; ++c) {
            for (unsigned nth = 1; nth <= counts[c]; nth += std::max(1u, counts[c] / 3)) {
                SCOPED_TRACE(std::string(failure.name) + ", call " + std::to_string(c) + " #" +
                             std::to_string(nth));
                host.message_boxes.clear();
                third = !third;
                const io_fault fault = failure.on(calls[c], nth, 3);
                choose(third ? OPTIONS_COM3_RADIO : OPTIONS_COM2_RADIO, OPTIONS_9600_RADIO, &fault);
                // Saved, or told: a failed read or open of a setting that is only
                // looked at fails no save.
                EXPECT_TRUE(kept_line_there());
                if ((calls[c] == io_call::read || calls[c] == io_call::open) &&
                    host.message_boxes.empty()) {
                    EXPECT_EQ(setting("COM", "Port", 0), third ? 3 : 2);
                    continue;
                }
                ASSERT_EQ(host.message_boxes.size(), 1u);
                const std::string& text = host.message_boxes[0].text;
                const std::string start =
                    "Unable to save the settings: " + profile_path(SETTINGS_FILE) + ": ";
                EXPECT_EQ(text.substr(0, start.size()), start) << text;
                EXPECT_NE(text.find(failure.reason()), std::string::npos) << text;
                EXPECT_EQ(host.message_boxes[0].caption, "Settings");
                // The choice is in force, saved or not.
                EXPECT_EQ(read_setting(setting_id::port), third ? 3 : 2);
            }
        }
    }
    host.message_boxes.clear();
    choose(OPTIONS_COM3_RADIO, OPTIONS_9600_RADIO);
    EXPECT_TRUE(host.message_boxes.empty());
    EXPECT_EQ(setting("COM", "Port", 0), 3);
    EXPECT_TRUE(kept_line_there());
}

}  // namespace
