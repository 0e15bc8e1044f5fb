// SPDX-License-Identifier: GPL-3.0-or-later
// Reception through a real pseudo-terminal: the simulated modem's wire bytes,
// written to the master, reach the program through the comm driver.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "shell/control_panel.h"
#include "shell/zanvik_fixture.h"
#include "sim/sim_block.h"

namespace {

class pseudo_terminal : public zanvik_run {
protected:
    int master = -1;

    void SetUp() override {
        zanvik_run::SetUp();
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        set_setting("Ports", "COM2", ptsname(master));
        set_setting("COM", "Modem", "514");
        attach_memory_device("COM2", nullptr);  // the real driver this time
    }
    void TearDown() override {
        zanvik_run::TearDown();
        if (master >= 0) {
            close(master);
        }
    }
    void send(const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Lets the driver see the bytes: the headless host polls the watched
    // descriptor while it pumps. Bounded, so a fault fails instead of hanging.
    void pump_until(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            host.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(pseudo_terminal, blocks_written_with_their_crc_are_routed_with_the_right_result) {
    start();
    ASSERT_GE(intake.comm_id, 0);
    ASSERT_TRUE(host.message_boxes.empty());

    sim_block good{};
    good[0] = 'K';
    put_text(good, 1, "GOOD BLOCK THROUGH THE PSEUDO-TERMINAL");
    send(wire_form(good, modem_type::mk2));
    pump_until([&] { return panel_text(PANEL_CRC_FIELD) == "OK"; });
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "OK");
    EXPECT_EQ(std::memcmp(intake.message_block, good.data(), DATA_BLOCK_SIZE), 0);

    sim_block bad{};
    bad[0] = 'Q';
    put_text(bad, 1, "BAD BLOCK");
    auto wire = wire_form(bad, modem_type::mk2);
    wire[300] ^= 0x10;
    send(wire);
    pump_until([&] { return panel_text(PANEL_CRC_FIELD) == "Fail"; });
    EXPECT_EQ(panel_text(PANEL_CRC_FIELD), "Fail");
    EXPECT_EQ(intake.housekeeping_block[0], 'Q');  // routed with the flag cleared
    EXPECT_EQ(intake.housekeeping_block[300], wire[300]);
    EXPECT_EQ(intake.rx_count, 0);
}

}  // namespace
