// SPDX-License-Identifier: GPL-3.0-or-later
// Reception under load on the in-memory modem: nothing is lost while the
// program is held up by a message box, an error met part way through a
// notification never stalls reception, and a real loss is counted and shown
// without stopping it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "intake/reception.h"
#include "intake/routed_block_hook.h"
#include "shell/control_panel.h"
#include "shell/zanvik_fixture.h"

namespace {

constexpr std::size_t WIRE = WIRE_BLOCK_SIZE;

class reception_load : public zanvik_run {
protected:
    void SetUp() override {
        zanvik_run::SetUp();
        set_setting("COM", "Modem", "514");
        listener = add_routed_block_listener([this](const routed_block& block) {
            routed.emplace_back(block.bytes, block.bytes + DATA_BLOCK_SIZE);
        });
    }
    void TearDown() override {
        remove_routed_block_listener(listener);
        zanvik_run::TearDown();
    }

    // Block n: a Q or K block whose bytes 1 and 2 hold n, every third one
    // damaged on the wire.
    static std::vector<std::uint8_t> block_data(std::size_t n) {
        std::vector<std::uint8_t> data = data_block(n % 2 == 0 ? 'Q' : 'K', 3);
        data[1] = static_cast<std::uint8_t>(n);
        data[2] = static_cast<std::uint8_t>(n >> 8);
        return data;
    }
    static std::vector<std::uint8_t> wire_of(std::size_t n) {
        std::vector<std::uint8_t> wire = wire_block(block_data(n));
        if (n % 3 == 2) {
            wire[100] ^= 0x01;
        }
        return wire;
    }
    static std::vector<std::uint8_t> logged_form(std::size_t n) {
        std::vector<std::uint8_t> data = block_data(n);
        if (n % 3 == 2) {
            data[100] ^= 0x01;
            data[0] |= BAD_CRC_FLAG;
        }
        return data;
    }
    // Every routed block is block `first` + i in order, as logged.
    void expect_routed_in_order(std::size_t first, std::size_t count) {
        ASSERT_EQ(routed.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(routed[i], logged_form(first + i)) << "block " << first + i;
        }
    }

    int listener = 0;
    std::vector<std::vector<std::uint8_t>> routed;
};

// 60 s of 38400-baud input (448 blocks) arrive while a message box is up;
// nothing is handled meanwhile, and once it is closed every block is routed
// and logged in the order it came.
TEST_F(reception_load, a_message_box_held_open_for_a_minute_loses_no_block) {
    start();
    log_to_scratch_file();
    constexpr std::size_t blocks = 60 * 3840 / WIRE;
    host.hold_next_message_box([&] {
        for (std::size_t n = 0; n < blocks; ++n) {
            modem->feed(wire_of(n));
        }
        EXPECT_TRUE(routed.empty());  // the box's loop handles nothing
    });
    user::drop_files(windows.control_panel, {"A.DAT", "B.DAT"});
    host.pump();
    ASSERT_EQ(host.message_boxes.size(), 1u);
    expect_routed_in_order(0, blocks);
    std::vector<std::uint8_t> expected;
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::vector<std::uint8_t> one = logged_form(n);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    EXPECT_EQ(logged_bytes(), expected);
    EXPECT_EQ(intake.lost_byte_count, 0u);
    EXPECT_EQ(get_window_text(windows.control_panel), "Zanvik");
    EXPECT_EQ(panel_text(PANEL_INPUT_FRAME), "Input");
}

// The receive notification reads, clears the error and reads again; an
// overflow reported in that second read ends it with blocks still queued.
// Reception must hear of them again, and of every later block.
TEST_F(reception_load, an_overflow_met_in_the_second_read_does_not_stop_reception) {
    start();
    bool injected = false;
    const int injector = add_routed_block_listener([&](const routed_block&) {
        if (!injected) {
            injected = true;
            modem->inject_error(CE_RXOVER);
        }
    });
    modem->inject_error(CE_FRAME);  // the first read ends at once
    std::vector<std::uint8_t> burst;
    for (std::size_t n = 0; n < 5; ++n) {
        const std::vector<std::uint8_t> wire = wire_of(n);
        burst.insert(burst.end(), wire.begin(), wire.end());
    }
    feed(burst);
    remove_routed_block_listener(injector);
    ASSERT_TRUE(injected);
    host.advance(2000);
    for (std::size_t n = 5; n < 10; ++n) {
        feed(wire_of(n));
        host.advance(600);
    }
    expect_routed_in_order(0, 10);
    EXPECT_EQ(intake.input_loss_count, 1u);
    EXPECT_EQ(get_window_text(windows.control_panel), "Zanvik");  // kept short enough to read
    EXPECT_EQ(panel_text(PANEL_INPUT_FRAME), "Lost 1");
}

// Input that comes while the program is held up, beyond what the queue and
// the device's buffer hold, is lost: the loss is counted and shown on the
// panel's "Input" frame, the drop timer realigns, and later blocks arrive.
TEST_F(reception_load, a_loss_past_every_buffer_is_counted_and_later_blocks_arrive) {
    start();
    modem->set_buffer_bound(4096);
    const std::size_t fits = (MIN_RX_QUEUE + 4096) / WIRE;
    const std::size_t sent = fits + 20;
    host.hold_next_message_box([&] {
        for (std::size_t n = 0; n < sent; ++n) {
            modem->feed(wire_of(n));
        }
    });
    user::drop_files(windows.control_panel, {"A.DAT", "B.DAT"});
    host.pump();
    host.advance(1000);  // the pause after the burst drops the partial block
    const std::uint64_t lost = sent * WIRE - (MIN_RX_QUEUE + 4096);
    EXPECT_EQ(intake.lost_byte_count, lost);
    EXPECT_EQ(get_window_text(windows.control_panel), "Zanvik");
    EXPECT_EQ(panel_text(PANEL_INPUT_FRAME), "Lost " + std::to_string(lost));
    expect_routed_in_order(0, fits);
    routed.clear();
    for (std::size_t n = 0; n < 3; ++n) {
        feed(wire_of(1000 + n));
        host.advance(600);
    }
    expect_routed_in_order(1000, 3);
}

}  // namespace
