// SPDX-License-Identifier: GPL-3.0-or-later
// route_block: the "CRC" field, the flag cleared, the copies, rx_count.
#include <gtest/gtest.h>

#include <cstring>

#include "intake/router.h"
#include "shell/control_panel.h"
#include "shell/zanvik_fixture.h"

namespace {

// Puts whole blocks through route_block and checks what it leaves in the shared intake state and
// on the control panel. SetUp starts the program before each test; route then fills rx_block by
// hand, so nothing is fed through the port. Because intake lives on between route calls within a
// test, the copies left by one block are still there when the next is routed.
class router : public zanvik_run {
protected:
    void SetUp() override {
        zanvik_run::SetUp();
        start();
    }
    // Puts a block in rx_block as a producer would and routes it.
    void route(const std::vector<std::uint8_t>& block) {
        // Copies DATA_BLOCK_SIZE bytes whatever the vector's length, so a shorter block would be
        // read past its end.
        std::memcpy(intake.rx_block, block.data(), DATA_BLOCK_SIZE);
        // Nonzero, so that a later check for 0 shows route_block resetting it.
        intake.rx_count = 300;
        route_block();
    }
};

TEST_F(router, shows_the_result_clears_the_flag_and_copies_by_type) {
    struct row {
        std::uint8_t byte0;
        const char* crc_field;
        std::uint8_t routed_type;
        bool housekeeping;
    };
    const row rows[] = {
        {'Q', "OK", 'Q', true},           // good housekeeping block
        {'Q' | 0x80, "Fail", 'Q', true},  // failed: still shown and decoded
        {'K', "OK", 'K', false},          // text block
        {'N' | 0x80, "Fail", 'N', false},
        {0x80, "Fail", 0x00, false},  // type 0x00 that failed: no housekeeping copy
        {'A', "OK", 'A', false},      // unknown type
    };
    std::uint8_t seed = 1;
    for (const row& r : rows) {
        SCOPED_TRACE(int(r.byte0));
        // Must be taken before routing: rows without a housekeeping copy are compared with it. For
        // 'K' it holds what the failed 'Q' row left.
        const std::vector<std::uint8_t> housekeeping_before(
            intake.housekeeping_block, intake.housekeeping_block + DATA_BLOCK_SIZE);
        auto block = data_block(r.byte0, seed++);
        route(block);

        EXPECT_EQ(panel_text(PANEL_CRC_FIELD), r.crc_field);
        EXPECT_EQ(intake.rx_block[0], r.routed_type);
        EXPECT_EQ(intake.rx_count, 0);
        // The expected copies have the top bit off: 0xD1 ('Q' | 0x80) goes in and 0x51 is
        // compared, so copying before the flag is cleared would fail here.
        block[0] = r.routed_type;
        EXPECT_EQ(std::memcmp(intake.message_block, block.data(), DATA_BLOCK_SIZE), 0);
        if (r.housekeeping) {
            EXPECT_EQ(std::memcmp(intake.housekeeping_block, block.data(), DATA_BLOCK_SIZE), 0);
        } else {
            EXPECT_EQ(
                std::memcmp(intake.housekeeping_block, housekeeping_before.data(), DATA_BLOCK_SIZE),
                0);
        }
    }
}

TEST_F(router, leaves_the_block_and_bytes_fields_alone) {
    // Differs from the 'Q' routed below, so writing the block's type here would show.
    set_dlg_item_text(windows.control_panel, PANEL_BLOCK_FIELD, "K");
    set_dlg_item_text(windows.control_panel, PANEL_BYTES_FIELD, "77");
    route(data_block('Q'));
    EXPECT_EQ(panel_text(PANEL_BLOCK_FIELD), "K");
    EXPECT_EQ(panel_text(PANEL_BYTES_FIELD), "77");
}

}  // namespace
