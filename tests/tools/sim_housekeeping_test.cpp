// SPDX-License-Identifier: GPL-3.0-or-later
// Housekeeping blocks: the clock fields, both frames, the text fields, and
// values that decode to something a spacecraft could report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "sim/housekeeping.h"

namespace {

// Builds housekeeping blocks for chosen moments and checks them in two ways: as raw bytes at fixed
// offsets, and as physical readings after the calibration formulas are applied. The helpers fill
// in a moment, read two-byte words and turn raw counts into volts, milliamps, degrees or a sun
// angle. The last two tests build no block and check only the clock arithmetic that produces such
// moments.
hk_moment moment(std::uint16_t orbit, std::uint8_t ma, std::uint16_t day, std::uint32_t second) {
    hk_moment m;
    m.orbit = orbit;
    m.ma = ma;
    m.day = day;
    m.second_of_day = second;
    return m;
}

// The low byte comes first: bytes 0x34 and 0x12 give 0x1234.
unsigned word_at(const sim_block& b, std::size_t offset) {
    return b[offset] + 256u * b[offset + 1];
}

// The viewer's calibrations, as the displays apply them to frame bytes.
double volts(unsigned r, double k) {
    // A raw value of 10 is zero volts; with k = 0.0795, raw 191 gives 181 * 0.0795, about 14.39 V.
    return (static_cast<double>(r) - 10) * k;
}
// Raw 15 is zero current and anything below it is held at zero, so noise near the bottom cannot
// give a negative current.
double milliamps(unsigned r, double k) {
    return std::max(0.0, (static_cast<double>(r) - 15) * k);
}
double celsius(unsigned r) {
    return (static_cast<double>(r) - 120) / 1.71;
}
double sun_angle(const sim_block& b) {
    const int s1 = static_cast<std::int8_t>(frame_byte(b, 71));
    const int s2 = static_cast<std::int8_t>(frame_byte(b, 72));
    return std::atan(1.732 * std::sin((s2 - s1) * 3.141592654 / 256)) * 57.3;
}

TEST(sim_housekeeping, clock_fields_at_485_to_493_are_the_main_frame_bytes) {
    // The two bytes of orbit 0x1234 differ, so swapping them would show.
    hk_moment now = moment(0x1234, 77, 5179, 20 * 3600 + 26 * 60 + 40);
    now.event_count = 321;
    const sim_block b = make_housekeeping_block(now);
    EXPECT_EQ(b[0], 'Q');
    EXPECT_EQ(b[485], 77);
    EXPECT_EQ(word_at(b, 486), 0x1234u);
    EXPECT_EQ(b[489], 40);
    EXPECT_EQ(b[490], 26);
    EXPECT_EQ(b[491], 20);
    EXPECT_EQ(word_at(b, 492), 5179u);
    // The main frame starts at 384, so its bytes 101 to 109 are block bytes 485 to 493.
    for (unsigned n = 101; n <= 109; ++n) {
        EXPECT_EQ(frame_byte(b, n), b[HK_MAIN_FRAME_OFFSET + n]);
    }
    EXPECT_EQ(frame_byte(b, 101), 77);
    EXPECT_EQ(frame_byte(b, 105), 40);
    EXPECT_EQ(frame_byte(b, 107), 20);
    // 321 needs both bytes of the counter: 1 * 256 + 65.
    EXPECT_EQ(word_at(b, HK_MAIN_FRAME_OFFSET + 126), 321u);
}

TEST(sim_housekeeping, events_frame_is_the_snapshot_of_the_last_event) {
    hk_moment now = moment(1200, 90, 5000, 7200);
    now.event_count = 12;
    hk_moment event = moment(1200, 80, 5000, 6600);
    event.event_count = 12;
    const sim_block b = make_housekeeping_block(now, event);
    EXPECT_EQ(frame_byte(b, 101, hk_frame::events), 80);
    EXPECT_EQ(frame_byte(b, 106, hk_frame::events), 50);  // 01:50:00
    EXPECT_EQ(frame_byte(b, 107, hk_frame::events), 1);
    EXPECT_EQ(frame_byte(b, 101), 90);
    // The "Event Block" count at 382-383 is the events frame's count.
    EXPECT_EQ(word_at(b, 382), 12u);
}

TEST(sim_housekeeping, text_fields) {
    hk_moment now = moment(1200, 0, 5000, 0);
    now.command_number = 42;
    const sim_block b = make_housekeeping_block(now);
    // Reads up to the first zero byte, so the length check below also shows that the field is
    // terminated early enough.
    const std::string top(reinterpret_cast<const char*>(b.data()));
    EXPECT_LE(top.size(), 29u);
    EXPECT_EQ(top.substr(0, 1), "Q");
    EXPECT_NE(top.find("1200"), std::string::npos);
    // The length is given explicitly, so these checks do not depend on a terminator after the
    // field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[80]), 5), "C0042");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[64]), 5), "V3.21");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[72]), 5), "PRG-A");
}

TEST(sim_housekeeping, set_frame_byte_reaches_either_frame) {
    sim_block b = make_housekeeping_block(moment(1, 2, 3, 4));
    // The same byte number gets a different value in each frame, which shows that neither write
    // lands in the other frame.
    set_frame_byte(b, 34, 0xAB);
    set_frame_byte(b, 34, 0xCD, hk_frame::events);
    EXPECT_EQ(b[384 + 34], 0xAB);
    EXPECT_EQ(b[256 + 34], 0xCD);
    EXPECT_EQ(frame_byte(b, 34), 0xAB);
    EXPECT_EQ(frame_byte(b, 34, hk_frame::events), 0xCD);
}

// Sunlit and eclipsed moments, with and without sensor noise.
struct plausible_case {
    std::uint8_t ma;
    bool sunlit;
    std::uint32_t noise;
};

class sim_housekeeping_values : public ::testing::TestWithParam<plausible_case> {};

TEST_P(sim_housekeeping_values, decode_to_plausible_readings) {
    const plausible_case c = GetParam();
    hk_moment now = moment(1500, c.ma, 5000, 40000);
    now.noise = c.noise;
    const sim_block b = make_housekeeping_block(now);
    const double battery = volts(frame_byte(b, 4), 0.0795);
    EXPECT_GT(battery, 12.5);
    EXPECT_LT(battery, 15.5);
    EXPECT_NEAR(volts(frame_byte(b, 44), 0.0668), 14.0, 0.5);
    EXPECT_NEAR(volts(frame_byte(b, 8), 0.0532), 10.0, 0.3);
    for (unsigned t : {46u, 58u, 34u, 38u, 42u, 50u, 53u, 49u, 62u, 33u, 54u, 61u,
                       6u,  2u,  14u, 30u, 22u, 26u, 37u, 41u, 57u, 45u, 18u, 10u}) {
        // The two limits together accept raw values from 69 (about -29.8) to 196 (about 44.4).
        EXPECT_GT(celsius(frame_byte(b, t)), -30) << "frame byte " << t;
        EXPECT_LT(celsius(frame_byte(b, t)), 45) << "frame byte " << t;
    }
    // A higher byte means a slower spin; bytes 121 to 130 fall within the limits below.
    const double rpm = 141.54 - 0.968 * frame_byte(b, 28);
    EXPECT_GT(rpm, 15);
    EXPECT_LT(rpm, 25);
    // Battery net current: BCR output less the loads.
    const double net = milliamps(frame_byte(b, 23), 24.27) - milliamps(frame_byte(b, 7), 24.27) -
                       milliamps(frame_byte(b, 15), 4.854) - milliamps(frame_byte(b, 11), 4.854);
    double panels = 0;
    for (unsigned p : {51u, 47u, 43u, 39u, 35u, 31u}) {
        panels += milliamps(frame_byte(b, p), 4.854);
    }
    // In eclipse the loads drain the battery, so the net current turns negative. The panel limit
    // is 50 rather than 0 to leave room for a few counts of noise, and the sun angle is not
    // checked there.
    if (c.sunlit) {
        EXPECT_GT(net, 0);
        EXPECT_GT(panels, 300);
        EXPECT_GT(volts(frame_byte(b, 0), 0.167), 25);
        EXPECT_GT(sun_angle(b), 5);
        EXPECT_LT(sun_angle(b), 45);
    } else {
        EXPECT_LT(net, 0);
        EXPECT_LT(panels, 50);
        EXPECT_LT(volts(frame_byte(b, 0), 0.167), 5);
    }
}

INSTANTIATE_TEST_SUITE_P(orbit, sim_housekeeping_values,
                         ::testing::Values(plausible_case{0, true, 0}, plausible_case{60, true, 7},
                                           plausible_case{128, false, 0},
                                           plausible_case{125, false, 99},
                                           plausible_case{200, true, 12345}));

TEST(sim_housekeeping, values_change_slowly_from_block_to_block) {
    const hk_moment a = moment(1200, 50, 5000, 1000);
    hk_moment later = moment(1200, 50, 5000, 1003);
    later.noise = 5;
    const sim_block x = make_housekeeping_block(a);
    const sim_block y = make_housekeeping_block(later);
    // The blocks are 3 seconds apart and differ in noise, so up to two counts of change are
    // allowed.
    for (unsigned t : {46u, 58u, 34u, 4u, 0u, 44u}) {
        EXPECT_LE(std::abs(frame_byte(x, t) - frame_byte(y, t)), 2) << "frame byte " << t;
    }
}

TEST(sim_housekeeping, noise_is_repeatable) {
    hk_moment a = moment(1200, 50, 5000, 1000);
    a.noise = 77;
    // With nonzero noise, equal results show that the noise comes from the moment passed in and
    // not from state kept between calls.
    EXPECT_EQ(make_housekeeping_block(a), make_housekeeping_block(a));
}

TEST(sim_clock, moments_roll_over_days_and_orbits) {
    const hk_moment start = moment(1200, 250, 5000, 86390);
    // 20 s later at 256 s an orbit: 20 MA steps, the next day and orbit.
    const hk_moment m = moment_after(start, 20.5, 256);
    EXPECT_EQ(m.day, 5001);
    EXPECT_EQ(m.second_of_day, 10u);
    EXPECT_EQ(m.ma, 14);
    EXPECT_EQ(m.orbit, 1201);
    const hk_moment same = moment_after(start, 0, 256);
    EXPECT_EQ(same.ma, 250);
    EXPECT_EQ(same.orbit, 1200);
}

TEST(sim_clock, unix_time_gives_the_on_board_date) {
    hk_moment m;
    // Less the 252460800 of day 0 this leaves 447539200 seconds, which is 5179 days and 73600
    // seconds.
    set_clock_from_unix(m, 700000000);  // Sat 7 Mar 1992 20:26:40 UTC
    EXPECT_EQ(m.day, 5179);
    EXPECT_EQ(m.second_of_day, 20u * 3600 + 26 * 60 + 40);
    // Midnight UTC on 1 January 1980, the start of the day count.
    set_clock_from_unix(m, 252460800);
    EXPECT_EQ(m.day, 0);
    EXPECT_EQ(m.second_of_day, 0u);
}

}  // namespace
