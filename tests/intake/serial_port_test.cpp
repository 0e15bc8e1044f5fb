// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the serial port from the settings, its failure path, and the
// block line.
#include <gtest/gtest.h>

#include <fstream>

#include "intake/serial_port.h"
#include "resources/panel_ids.h"
#include "shell/zanvik_fixture.h"

namespace {

// A device that refuses the line settings once: those set after it opened.
class refusing_device : public memory_comm_device {
public:
    bool configure(const comm_dcb& dcb) override {
        return ++calls_ != 2 && memory_comm_device::configure(dcb);
    }

private:
    int calls_ = 0;
};

class serial_port : public zanvik_run {
protected:
    // The sentence, then the device and the reason on a line of their own.
    void expect_port_error_shown(const std::string& reason) {
        ASSERT_EQ(host.message_boxes.size(), 1u);
        const recorded_message_box& box = host.message_boxes[0];
        EXPECT_EQ(box.text, "Unable to initialise communications\n" + reason);
        EXPECT_EQ(box.caption, "COM Port Error");
        EXPECT_EQ(box.style, 0x30u);
        EXPECT_EQ(box.owner, windows.main_window);
    }
};

TEST_F(serial_port, without_a_com_section_com2_opens_8n1_at_1200_on_cts) {
    start();
    EXPECT_GE(intake.comm_id, 0);
    EXPECT_TRUE(host.message_boxes.empty());
    const comm_dcb& dcb = modem->settings();
    EXPECT_EQ(dcb.baud_rate, 1200u);
    EXPECT_EQ(dcb.byte_size, 8);
    EXPECT_EQ(dcb.parity, 0);
    EXPECT_EQ(dcb.stop_bits, 0);
    EXPECT_TRUE(dcb.binary);
    EXPECT_FALSE(dcb.null_strip);
    EXPECT_TRUE(modem->dtr());
    EXPECT_TRUE(modem->rts());
    EXPECT_EQ(intake.block_mask, 16);
}

TEST_F(serial_port, the_settings_choose_port_speed_and_block_line) {
    auto com4 = std::make_shared<memory_comm_device>();
    attach_memory_device("COM4", com4);
    set_setting("COM", "Port", "4");
    set_setting("COM", "Speed", "-27136");  // 38400 as the file keeps it
    set_setting("COM", "Block", "128");
    start();
    EXPECT_EQ(com4->settings().baud_rate, 38400u);
    EXPECT_TRUE(com4->dtr());
    EXPECT_FALSE(modem->dtr());
    EXPECT_EQ(intake.block_mask, 128);
}

// Whatever the file says, the speed reaches the port, not the 19200 of the
// configuration text; 38400 is kept as -27136 and read back as 38400.
TEST_F(serial_port, every_open_takes_the_speed_from_the_file) {
    struct row {
        const char* stored;  // nullptr: no "Speed" key
        unsigned baud;
    };
    start();
    for (const row& r : {row{nullptr, 1200}, row{"9600", 9600}, row{"19200", 19200},
                         row{"-27136", 38400}, row{"38400", 38400}, row{"1200", 1200}}) {
        if (r.stored != nullptr) {
            set_setting("COM", "Speed", r.stored);
        }
        close_comm(intake.comm_id);
        ASSERT_TRUE(open_comm_port()) << r.stored;
        EXPECT_EQ(modem->settings().baud_rate, r.baud) << (r.stored ? r.stored : "none");
        EXPECT_EQ(modem->settings().byte_size, 8);
    }
    EXPECT_TRUE(host.message_boxes.empty());
}

// Any port number is put into the name and tried; one that names no device
// fails with the message, and the negative error stays in comm_id.
TEST_F(serial_port, any_port_number_is_tried_by_its_name) {
    struct row {
        const char* port;
        std::string reason;  // the line after the sentence names what was tried
    };
    const std::string absent = (config_dir / "absent").string();
    start();
    for (const row& r :
         {row{"0", absent + " does not exist"}, row{"12", absent + " does not exist"},
          row{"-1", "COM-1 maps to no device: give it a full device path in [Ports]"}}) {
        host.message_boxes.clear();
        set_setting("COM", "Port", r.port);
        set_setting("Ports", std::string("COM") + r.port, absent);
        close_comm(intake.comm_id);
        EXPECT_FALSE(open_comm_port()) << r.port;
        EXPECT_LT(intake.comm_id, 0) << r.port;
        expect_port_error_shown(r.reason);
    }
}

TEST_F(serial_port, a_port_that_cannot_open_shows_the_message_and_keeps_the_error) {
    set_setting("Ports", "COM9", (config_dir / "no-such-device").string());
    set_setting("COM", "Port", "9");
    start();
    expect_port_error_shown((config_dir / "no-such-device").string() + " does not exist");
    EXPECT_LT(intake.comm_id, 0);
    ASSERT_NE(windows.control_panel, 0);  // the panel works on without input
}

TEST_F(serial_port, a_failure_after_opening_closes_the_port_again) {
    auto refusing = std::make_shared<refusing_device>();
    attach_memory_device("COM2", refusing);
    start();
    expect_port_error_shown("COM2: the device does not take the line settings");
    EXPECT_GE(intake.comm_id, 0);  // keeps its value
    EXPECT_FALSE(refusing->dtr());
    // Closed: the port can be taken again.
    const int again = open_comm("COM2", 4096, 512);
    EXPECT_GE(again, 0);
    close_comm(again);
}

TEST_F(serial_port, a_speed_the_port_cannot_run_fails_and_closes_the_port) {
    set_setting("COM", "Speed", "1234");
    start();
    expect_port_error_shown("COM2: 1234 baud is not a speed it offers");
    EXPECT_FALSE(modem->dtr());
    const int again = open_comm("COM2", 4096, 512);
    EXPECT_GE(again, 0);
    close_comm(again);
}

// Without input the rest still works, and the next open, at the end of a
// playback, tries again and says so again.
TEST_F(serial_port, a_port_that_stays_unusable_is_tried_again_after_playback) {
    set_setting("Ports", "COM9", (config_dir / "no-such-device").string());
    set_setting("COM", "Port", "9");
    const auto log = config_dir / "T250101.DAT";
    std::ofstream(log, std::ios::binary) << std::string(DATA_BLOCK_SIZE, 'M');
    start();
    ASSERT_EQ(host.message_boxes.size(), 1u);
    user::drop_files(windows.control_panel, {log.string()});
    host.pump();
    ASSERT_NE(windows.playback_window, 0);
    EXPECT_EQ(panel_text(PANEL_BLOCK_FIELD), "M");
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "OK");
    user::click(windows.control_panel, PANEL_PLAYBACK_BOX);  // ends playback
    host.pump();
    EXPECT_EQ(windows.playback_window, 0);
    ASSERT_EQ(host.message_boxes.size(), 2u);
    EXPECT_EQ(host.message_boxes[1].text, host.message_boxes[0].text);
    EXPECT_EQ(host.message_boxes[1].caption, "COM Port Error");
    EXPECT_LT(intake.comm_id, 0);
}

TEST_F(serial_port, every_open_discards_a_partial_block_and_what_was_queued) {
    start();
    feed({'K', 'K', 'K'});
    ASSERT_EQ(intake.rx_count, 3);
    close_comm(intake.comm_id);
    modem->feed({'Q', 'Q'});
    ASSERT_TRUE(open_comm_port());
    EXPECT_EQ(intake.rx_count, 0);
    host.pump();
    EXPECT_EQ(intake.rx_count, 0);
}

TEST_F(serial_port, the_block_line_is_the_chosen_modem_status_bit) {
    start();
    struct row {
        std::uint16_t mask;
        std::uint8_t status;
        bool active;
    };
    for (const row& r :
         {row{16, MS_CTS_ON, true}, row{16, MS_DSR_ON, false}, row{32, MS_DSR_ON | MS_CTS_ON, true},
          row{64, MS_RING_ON, true}, row{128, MS_RING_ON, false}, row{128, MS_RLSD_ON, true}}) {
        intake.block_mask = r.mask;
        modem->set_modem_status(r.status);
        EXPECT_EQ(block_line_active(), r.active) << r.mask << " " << int(r.status);
    }
}

TEST_F(serial_port, resuming_live_input_closes_the_playback_file_and_reopens) {
    start();
    close_comm(intake.comm_id);
    recording.playback_file = std::tmpfile();
    EXPECT_TRUE(resume_live_input());
    EXPECT_EQ(recording.playback_file, nullptr);
    EXPECT_GE(intake.comm_id, 0);
    EXPECT_TRUE(modem->dtr());
}

}  // namespace
