// SPDX-License-Identifier: GPL-3.0-or-later
// The CRC-16/CCITT-FALSE and the failed-block test.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "common/block.h"
#include "shell/zanvik_fixture.h"

// Checks the checksum of a block and the two small tests made on single bytes of it. crc_step
// folds one byte into a running 16-bit value that starts at 0xFFFF, and crc_block_ok judges a
// whole wire block, 512 data bytes followed by the CRC with its high byte first.
TEST(crc, check_value_over_the_nine_digits) {
    std::uint16_t crc = 0xFFFF;
    for (const char* p = "123456789"; *p != '\0'; ++p) {
        crc = crc_step(static_cast<unsigned char>(*p), crc);
    }
    EXPECT_EQ(crc, 0x29B1);
}

TEST(crc, only_the_low_eight_bits_of_a_byte_count) {
    EXPECT_EQ(crc_step(0x1A5, 0xFFFF), crc_step(0xA5, 0xFFFF));
}

TEST(crc, a_block_with_its_crc_high_byte_first_passes) {
    auto wire = wire_block(data_block('Q'));
    EXPECT_TRUE(crc_block_ok(wire.data()));
}

TEST(crc, swapped_crc_bytes_or_a_changed_payload_byte_fail) {
    auto wire = wire_block(data_block('Q'));
    // With two equal CRC bytes the swap would change nothing, and the check below could not hold.
    ASSERT_NE(wire[512], wire[513]);
    auto swapped = wire;
    std::swap(swapped[512], swapped[513]);
    EXPECT_FALSE(crc_block_ok(swapped.data()));

    auto changed = wire;
    changed[200] ^= 0x01;
    EXPECT_FALSE(crc_block_ok(changed.data()));
}

// Wire blocks whose CRC was worked out apart from this code, by the published
// algorithm: each passes with its CRC high byte first and fails with the two
// bytes swapped, unless they are equal.
TEST(crc, known_wire_blocks_pass_high_byte_first) {
    struct row {
        std::uint8_t byte0, byte1, byte2, fill;
        std::uint16_t crc;
    };
    for (const row& r : {row{0x00, 0x00, 0x00, 0x00, 0x1634}, row{'Q', 0x00, 0x00, 0x00, 0x1BBC},
                         row{0xFF, 0xFF, 0xFF, 0xFF, 0x6995}, row{'Q', 16, 63, 0x00, 0x4444}}) {
        SCOPED_TRACE(r.crc);
        std::uint8_t wire[WIRE_BLOCK_SIZE];
        // Fills the whole block first; the three leading bytes and the CRC are then written over
        // the fill.
        std::memset(wire, r.fill, sizeof wire);
        wire[0] = r.byte0;
        wire[1] = r.byte1;
        wire[2] = r.byte2;
        // A CRC of 0x1634 is stored as 0x16 and then 0x34.
        wire[512] = static_cast<std::uint8_t>(r.crc >> 8);
        wire[513] = static_cast<std::uint8_t>(r.crc & 0xFF);
        EXPECT_TRUE(crc_block_ok(wire));
        std::swap(wire[512], wire[513]);
        // The 0x4444 row reads the same after the swap, so it must still pass.
        EXPECT_EQ(crc_block_ok(wire), wire[512] == wire[513]);
    }
}

TEST(block_failed, looks_only_at_bit_7_of_byte_0) {
    struct row {
        std::uint8_t byte0;
        bool failed;
    };
    for (const row& r : {row{'Q', false}, row{0x7F, false}, row{0x00, false}, row{0x80, true},
                         row{'Q' | 0x80, true}, row{0xFF, true}}) {
        std::uint8_t block[DATA_BLOCK_SIZE] = {};
        block[0] = r.byte0;
        block[1] = 0x80;  // other bytes do not count
        EXPECT_EQ(block_failed(block), r.failed) << int(r.byte0);
    }
}

TEST(is_type_letter, knows_the_six_capitals_and_nothing_else) {
    // Covers all byte values, so lower-case letters and a 'Q' with bit 7 set, 0xD1, are shown to
    // be refused.
    for (int byte = 0; byte < 256; ++byte) {
        const bool known =
            byte == 'K' || byte == 'L' || byte == 'M' || byte == 'N' || byte == 'Q' || byte == 'Y';
        EXPECT_EQ(is_type_letter(static_cast<std::uint8_t>(byte)), known) << byte;
    }
}
