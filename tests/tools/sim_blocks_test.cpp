// SPDX-License-Identifier: GPL-3.0-or-later
// The block synthesis library: CRC and wire forms, text blocks, WOD blocks
// and the housekeeping frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/block.h"
#include "sim/bulletins.h"
#include "sim/housekeeping.h"
#include "sim/sim_block.h"
#include "sim/text_block.h"
#include "sim/wod_block.h"

namespace {

// A field of the block as the viewer reads it: copied out, terminated, then
// converted, so a conversion never runs past its field.
std::string field(const sim_block& b, std::size_t offset, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(b.data() + offset), size);
}
long decimal_field(const sim_block& b, std::size_t offset, std::size_t size) {
    // Base 10 is given outright: with base 0 a field such as "034" would be read as octal, 28.
    // strtol skips leading blanks and gives 0 for a field without digits.
    return std::strtol(field(b, offset, size).c_str(), nullptr, 10);
}
long hex_field(const sim_block& b, std::size_t offset) {
    // Two hex digits hold only the low byte of a value: orbit 0x1FE reads back as 0xFE.
    return std::strtol(field(b, offset, 2).c_str(), nullptr, 16);
}

hk_moment moment(std::uint16_t orbit, std::uint8_t ma, std::uint16_t day, std::uint32_t second) {
    hk_moment m;
    m.orbit = orbit;
    m.ma = ma;
    m.day = day;
    m.second_of_day = second;
    return m;
}

TEST(sim_crc, check_value_of_the_nine_digits) {
    const char* digits = "123456789";
    // The published check value of the CRC-16 with polynomial 0x1021 and initial value 0xFFFF,
    // which pins down both, as well as the bit order.
    EXPECT_EQ(block_crc(reinterpret_cast<const std::uint8_t*>(digits), 9), 0x29B1);
}

TEST(sim_wire, mk2_carries_the_crc_high_byte_first_and_passes) {
    const sim_block block = make_housekeeping_block(moment(1200, 17, 5000, 3600));
    const std::vector<std::uint8_t> wire = wire_form(block, modem_type::mk2);
    ASSERT_EQ(wire.size(), 514u);
    // The CRC covers the 512 data bytes and not itself. A CRC of 0x29B1 would go out as 0x29, then
    // 0xB1.
    const std::uint16_t crc = block_crc(block.data(), 512);
    EXPECT_EQ(wire[512], crc >> 8);
    EXPECT_EQ(wire[513], crc & 0xFF);
    EXPECT_TRUE(crc_block_ok(wire.data()));
    EXPECT_TRUE(std::equal(block.begin(), block.end(), wire.begin()));
}

TEST(sim_wire, mk1_is_the_bare_block) {
    const sim_block block = make_text_block('K', {"hello"});
    const std::vector<std::uint8_t> wire = wire_form(block, modem_type::mk1);
    ASSERT_EQ(wire.size(), 512u);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), wire.begin()));
    // wire_length must agree with the sizes wire_form really gives, with and without the two CRC
    // bytes.
    EXPECT_EQ(wire_length(modem_type::mk1), 512u);
    EXPECT_EQ(wire_length(modem_type::mk2), 514u);
}

TEST(sim_wire, any_flipped_bit_fails_the_crc) {
    const sim_block block = make_text_block('M', {"status"});
    // First byte, payload, last data byte and both CRC bytes.
    for (std::size_t at : {0u, 1u, 200u, 511u, 512u, 513u}) {
        for (unsigned bit : {0u, 7u}) {
            // A fresh copy each time, so that exactly one bit is wrong; flips left over from
            // earlier turns would add up.
            std::vector<std::uint8_t> wire = wire_form(block, modem_type::mk2);
            wire[at] ^= static_cast<std::uint8_t>(1u << bit);
            EXPECT_FALSE(crc_block_ok(wire.data())) << "byte " << at << " bit " << bit;
        }
    }
}

TEST(sim_wire, swapped_crc_bytes_fail) {
    const sim_block block = make_housekeeping_block(moment(1, 2, 3, 4));
    std::vector<std::uint8_t> wire = wire_form(block, modem_type::mk2);
    // Guards the test itself: with two equal CRC bytes the swap would change nothing and the block
    // would still pass.
    ASSERT_NE(wire[512], wire[513]);
    std::swap(wire[512], wire[513]);
    EXPECT_FALSE(crc_block_ok(wire.data()));
}

TEST(sim_text, eight_lines_of_64_after_the_type_letter) {
    text_lines lines;
    for (std::size_t i = 0; i < TEXT_LINES; ++i) {
        lines[i] = "line " + std::to_string(i);
    }
    lines[7] = std::string(70, 'x');  // longer than a line: cut at 64
    const sim_block block = make_text_block('N', lines);
    EXPECT_EQ(block[0], 'N');
    EXPECT_EQ(text_line(block, 0), "Nline 0" + std::string(57, ' '));
    for (std::size_t i = 1; i < 7; ++i) {
        EXPECT_EQ(text_line(block, i), lines[i] + std::string(64 - lines[i].size(), ' '));
        EXPECT_EQ(block[64 * i], 'l');  // each line starts at its own 64-byte boundary
    }
    EXPECT_EQ(text_line(block, 7), std::string(64, 'x'));
}

TEST(sim_text, bulletins_are_readable_and_fit_their_lines) {
    // Second 45296 is 12 * 3600 + 34 * 60 + 56, the 12:34:56 looked for below. Day 5000 comes out
    // as 10 Sep 1991, which puts day 0 at 1 January 1978.
    const hk_moment now = moment(1234, 99, 5000, 45296);
    for (char type : {'K', 'L', 'M', 'N', 'Y'}) {
        EXPECT_TRUE(is_text_type(type));
        for (std::uint32_t serial = 0; serial < 4; ++serial) {
            const text_lines lines = make_bulletin(type, serial, now);
            for (std::size_t i = 0; i < TEXT_LINES; ++i) {
                // The first line may have only 63 characters, because the type letter goes in
                // front of it; a longer one would lose its end in make_text_block.
                EXPECT_LE(lines[i].size(), i == 0 ? 63u : 64u) << type << " line " << i;
                for (char c : lines[i]) {
                    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << type << " line " << i;
                }
            }
            EXPECT_FALSE(lines[0].empty());
        }
    }
    EXPECT_FALSE(is_text_type('Q'));
    const text_lines status = make_bulletin('M', 3, now);
    EXPECT_NE(status[2].find("Orbit 1234, mean anomaly 99"), std::string::npos) << status[2];
    EXPECT_NE(status[1].find("12:34:56 UTC, 10 Sep 1991"), std::string::npos) << status[1];
}

TEST(sim_wod, fields_parse_back) {
    wod_params p;
    p.channel = 34;
    p.interval = 4;
    p.start_orbit = 0x1FE;
    p.start_ma = 0xF0;
    p.label = "26/12/22 1030";
    for (unsigned i = 0; i < 72; ++i) {
        p.samples.push_back(static_cast<std::uint8_t>(100 + i));
    }
    const sim_block b = make_wod_block(p);
    EXPECT_EQ(field(b, 2, 15), "Whole Orbit TLM");
    EXPECT_EQ(decimal_field(b, 37, 3), 4);
    // The channel is written with leading zeros after a blank, so the number itself starts one
    // byte later, at 60.
    EXPECT_EQ(field(b, 59, 4), " 034");
    EXPECT_EQ(decimal_field(b, 60, 3), 34);
    EXPECT_EQ(field(b, 455, 13), "26/12/22 1030");
    EXPECT_EQ(hex_field(b, 471), 0xFE);
    EXPECT_EQ(hex_field(b, 473), 0xF0);
    // 72 samples of 4 steps from orbit 0x1FE MA 0xF0 end 288 steps later.
    EXPECT_EQ(hex_field(b, 502), 0x00);
    // The 288 steps are 0x120, and 0xF0 + 0x120 = 0x210: 0x10 stays as the mean anomaly and 2
    // carries into the orbit, 0x1FE + 2 = 0x200, whose low byte is the 0x00 above.
    EXPECT_EQ(hex_field(b, 504), 0x10);
    for (unsigned i = 0; i < 72; ++i) {
        EXPECT_EQ(b[64 + i], 100 + i);
    }
    EXPECT_FALSE(block_failed(b.data()));
    EXPECT_EQ(wod_list_entry(b), "WOD Ch 034 [26/12/22 1030]");
}

TEST(sim_wod, explicit_end_and_sample_limit) {
    wod_params p;
    // An end given by the caller is written as it stands, instead of one worked out from the
    // start, interval and sample count.
    p.end_orbit = 0x311;
    p.end_ma = 0x0A;
    p.label = "short";
    // More samples than a block can hold, so that the cut at WOD_MAX_SAMPLES is put to the test.
    p.samples.assign(500, 7);
    const sim_block b = make_wod_block(p);
    EXPECT_EQ(hex_field(b, 502), 0x11);
    EXPECT_EQ(hex_field(b, 504), 0x0A);
    // A short label is filled with blanks to its 13 columns: 5 letters and 8 blanks.
    EXPECT_EQ(field(b, 455, 13), "short        ");
    // Samples stop clear of the trailer.
    EXPECT_EQ(b[64 + WOD_MAX_SAMPLES - 1], 7);
    // The first byte past the limit must not be a sample; the value 7 would mean that the copy ran
    // on.
    EXPECT_NE(b[64 + WOD_MAX_SAMPLES], 7);
    EXPECT_EQ(field(b, 2, 15), "Whole Orbit TLM");
}

TEST(sim_wod, samples_follow_the_channel_over_the_orbit) {
    const hk_moment start = moment(1200, 0, 5000, 0);
    // 128 samples 2 steps apart cover 256 steps of mean anomaly, one whole orbit from 0.
    const std::vector<std::uint8_t> s = wod_samples(34, 2, 128, start);
    ASSERT_EQ(s.size(), 128u);
    // Sample 50 lies at mean anomaly 50 * 2 = 100. An orbit of 96 minutes over 128 samples is 45 s
    // a sample, so its time is 2250 s. The housekeeping frame built for that moment must hold the
    // same byte for channel 34.
    const hk_moment at_ma_100 = moment(1200, 100, 5000, 50 * 96 * 60 / 128);
    EXPECT_EQ(s[50], frame_byte(make_housekeeping_block(at_ma_100), 34));
    // A panel temperature: colder near the eclipse than half an orbit away.
    EXPECT_LT(s[70], s[5]);
}

}  // namespace
