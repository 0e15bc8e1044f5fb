// SPDX-License-Identifier: GPL-3.0-or-later
// Extraction from the playback file, in housekeeping and in WOD mode.
#include <gtest/gtest.h>

#include "graph/extraction.h"
#include "graph/graph_state.h"
#include "graph_test_support.h"
#include "recording/recording_state.h"

namespace {

// Runs extraction on small playback files made of test blocks and reads the outcome from the
// global graph. play supplies the blocks, then extract_row collects one byte from each
// housekeeping block, or extract_wod finds the set named by a list entry and spreads its bytes
// over mean anomaly steps. Housekeeping samples are placed by time stamp and WOD samples by index.
// Both ways leave the samples, ranges, steps and end points in graph, and NO_ROW when nothing
// could be used. play must come before the extraction whose result is checked.
constexpr std::uint16_t SPIN_ROW = 18;  // channel 28
constexpr unsigned SPIN_CHANNEL = 28;

// Fixes the day at 4000 and the hour at 10, so tests vary only the minutes and seconds; the raw
// byte goes where channel 28 is read.
test_block spin_block(int minutes, int seconds, std::uint8_t raw, std::uint16_t orbit = 700,
                      std::uint8_t ma = 10) {
    return housekeeping_block(4000, 10, minutes, seconds, orbit, ma, SPIN_CHANNEL, raw);
}

// The sum is unsigned, so late days wrap at 2^32 before the cast to signed. Day 4000 at 10:00:00
// gives 345600000 + 36000 + 252460800 = 598096800.
std::int32_t stamp(std::uint16_t day, int hours, int minutes, int seconds) {
    return static_cast<std::int32_t>(day * 86400u + hours * 3600u + minutes * 60u + seconds +
                                     252460800u);
}

using housekeeping_extraction = graph_test;

TEST_F(housekeeping_extraction, smallest_gap_is_the_step_and_bad_blocks_are_skipped) {
    // The two bad blocks fall at 1:30 and 1:40 with raw 99. If they were taken, there would be
    // seven samples and the step would drop to 10 seconds.
    test_block flagged = spin_block(1, 30, 99);
    flagged[0] = 0xD1;  // 'Q' with a failed checksum
    test_block text = spin_block(1, 40, 99);
    text[0] = 'K';
    play({spin_block(0, 0, 100, 700, 10), spin_block(1, 0, 104, 700, 12), flagged, text,
          spin_block(2, 0, 102, 700, 14), spin_block(4, 0, 90, 701, 18),
          spin_block(5, 0, 110, 701, 20)});
    extract_row(SPIN_ROW);

    ASSERT_EQ(graph.samples.size(), 5u);
    EXPECT_EQ(graph.selected_row, SPIN_ROW);
    // The gaps between the good blocks are 60, 60, 120 and 60 seconds.
    EXPECT_EQ(graph.x_step, 60);
    EXPECT_EQ(graph.step_count, 5);  // 300 s in steps of 60 s
    EXPECT_EQ(graph.x_origin, stamp(4000, 10, 0, 0));
    EXPECT_EQ(graph.samples[3].x, stamp(4000, 10, 4, 0));
    // The extremes come from the fourth and fifth samples, so the range must be taken over the
    // whole run and not from its ends alone.
    EXPECT_EQ(graph.raw_min, 90);
    EXPECT_EQ(graph.raw_max, 110);
    EXPECT_EQ(graph.start_orbit, 700);
    EXPECT_EQ(graph.start_ma, 10);
    EXPECT_EQ(graph.end_orbit, 701);
    EXPECT_EQ(graph.end_ma, 20);
    EXPECT_EQ(graph.samples[1].raw, 104);
    EXPECT_EQ(graph.samples[1].orbit, 700);
    EXPECT_EQ(graph.samples[1].ma, 12);
}

TEST_F(housekeeping_extraction, time_stamps_are_unsigned_32_bit_seconds) {
    // 4294967280 seconds (-16 as a signed stamp) and then past the wrap.
    play({housekeeping_block(46788, 6, 28, 0, 1, 0, SPIN_CHANNEL, 100),
          housekeeping_block(46788, 6, 29, 0, 1, 1, SPIN_CHANNEL, 101),
          housekeeping_block(46788, 6, 31, 0, 1, 2, SPIN_CHANNEL, 102)});
    extract_row(SPIN_ROW);
    ASSERT_EQ(graph.samples.size(), 3u);
    EXPECT_EQ(graph.samples[0].x, -16);
    // 60 seconds after -16: the stamp passes 2^32 and goes on from 0, and the gap is still
    // measured as 60.
    EXPECT_EQ(graph.samples[1].x, 44);
    EXPECT_EQ(graph.samples[2].x, 164);
    EXPECT_EQ(graph.x_origin, -16);
    EXPECT_EQ(graph.x_step, 60);
    // From -16 to 164 is 180 seconds, three steps of 60, although there are only three samples and
    // so two gaps.
    EXPECT_EQ(graph.step_count, 3);

    // The last second of the last day: 65535 days wrap the 32 bits once.
    play({housekeeping_block(65535, 23, 59, 59, 1, 0, SPIN_CHANNEL, 100)});
    extract_row(SPIN_ROW);
    ASSERT_EQ(graph.samples.size(), 1u);
    // 65535 * 86400 + 86399 + 252460800 = 5914771199, less 2^32 = 4294967296, leaves 1619803903.
    EXPECT_EQ(graph.samples[0].x, 1619803903);
    // The day number and orbit are little-endian words.
    play({housekeeping_block(0x0102, 0, 0, 0, 0x0304, 0x56, SPIN_CHANNEL, 100)});
    extract_row(SPIN_ROW);
    ASSERT_EQ(graph.samples.size(), 1u);
    EXPECT_EQ(graph.samples[0].x, 258 * 86400 + 252460800);
    EXPECT_EQ(graph.samples[0].orbit, 0x0304);
    EXPECT_EQ(graph.samples[0].ma, 0x56);
    EXPECT_EQ(graph.start_orbit, 0x0304);
    EXPECT_EQ(graph.end_orbit, 0x0304);
}

TEST_F(housekeeping_extraction, one_block_gives_one_sample_and_no_steps) {
    play({spin_block(0, 0, 100)});
    extract_row(SPIN_ROW);
    ASSERT_EQ(graph.samples.size(), 1u);
    EXPECT_EQ(graph.step_count, 0);
    // One sample has no gap to lower the step, so it stays at this large value; it must not be
    // read as a real spacing.
    EXPECT_EQ(graph.x_step, 99999999);
    EXPECT_EQ(graph.raw_min, 100);
    EXPECT_EQ(graph.raw_max, 100);
}

// A stamp must be strictly later than that of the last sample kept. The repeat of 1:00 and the
// step back to 0:30 are dropped, and 2:00 is then measured against 1:00, which keeps the gap at
// 60.
TEST_F(housekeeping_extraction, blocks_not_later_than_the_previous_sample_are_left_out) {
    play({spin_block(0, 0, 100), spin_block(1, 0, 101), spin_block(1, 0, 7), spin_block(0, 30, 8),
          spin_block(2, 0, 102)});
    extract_row(SPIN_ROW);
    ASSERT_EQ(graph.samples.size(), 3u);
    EXPECT_EQ(graph.samples[2].raw, 102);
    EXPECT_EQ(graph.x_step, 60);
    EXPECT_EQ(graph.step_count, 2);
    // The dropped blocks carried 7 and 8, so a block left out must not touch the range either.
    EXPECT_EQ(graph.raw_min, 100);
}

TEST_F(housekeeping_extraction, reads_the_main_frame_byte_of_the_row_and_ignores_a_short_tail) {
    // Rows 1 and 5 read the same byte, 384 + 4.
    play({housekeeping_block(1, 0, 0, 0, 5, 0, 4, 150),
          housekeeping_block(1, 0, 1, 0, 5, 1, 4, 160)},
         100);
    // The row is given directly, not looked up from a channel number, which would lead from
    // channel 4 to row 1.
    extract_row(5);
    ASSERT_EQ(graph.samples.size(), 2u);
    EXPECT_EQ(graph.samples[0].raw, 150);
    EXPECT_EQ(graph.samples[1].raw, 160);
}

TEST_F(housekeeping_extraction, nothing_usable_selects_no_row) {
    test_block text = spin_block(0, 0, 1);
    text[0] = 'M';
    play({text});
    extract_row(SPIN_ROW);
    EXPECT_TRUE(graph.samples.empty());
    // The row goes to NO_ROW even though a valid one was asked for, so selected_row tells whether
    // there is anything to plot.
    EXPECT_EQ(graph.selected_row, NO_ROW);
}

TEST_F(housekeeping_extraction, no_playback_file_selects_no_row) {
    extract_row(SPIN_ROW);
    EXPECT_TRUE(graph.samples.empty());
    EXPECT_EQ(graph.selected_row, NO_ROW);
}

TEST_F(housekeeping_extraction, leaves_the_playback_position_to_playback) {
    play({spin_block(0, 0, 100), spin_block(1, 0, 101)});
    extract_row(SPIN_ROW);
    // Playback seeks before each read; extraction only needs to have read it all.
    EXPECT_EQ(graph.samples.size(), 2u);
    // A second run replaces the samples: still 2, not 4.
    extract_row(SPIN_ROW);
    EXPECT_EQ(graph.samples.size(), 2u);
}

using wod_extraction = graph_test;

// The span is 0x110A - 0x10FA = 16, which at 4 a sample gives four samples. Mean anomaly counts in
// a byte: 250, 254, then 258 becomes 2 and the orbit goes up by one.
TEST_F(wod_extraction, mean_anomaly_wraps_and_the_orbit_steps_up) {
    wod_set set;
    set.start_orbit = "10";
    set.start_ma = "FA";  // 250
    set.end_orbit = "11";
    set.end_ma = "0A";
    set.samples = {5, 6, 7, 8};
    play({housekeeping_block(1, 0, 0, 0, 0x0310, 0, 4, 0), wod_block(set)});
    extract_wod(wod_entry(set));

    ASSERT_EQ(graph.samples.size(), 4u);
    const std::uint16_t ma[] = {250, 254, 2, 6};
    const std::uint16_t orbit[] = {0x10, 0x10, 0x11, 0x11};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(graph.samples[i].x, static_cast<std::int32_t>(i));
        EXPECT_EQ(graph.samples[i].ma, ma[i]) << i;
        // The samples carry only the low orbit byte from the WOD header; the high byte 0x03 is
        // added to start_orbit and end_orbit alone.
        EXPECT_EQ(graph.samples[i].orbit, orbit[i]) << i;
        EXPECT_EQ(graph.samples[i].raw, set.samples[i]) << i;
    }
    EXPECT_EQ(graph.selected_row, SPIN_ROW);  // channel 028
    // A WOD sample's x is its index, so the origin is 0 and the step 1 whatever the interval is.
    EXPECT_EQ(graph.x_origin, 0);
    EXPECT_EQ(graph.x_step, 1);
    EXPECT_EQ(graph.step_count, 4);
    EXPECT_EQ(graph.raw_min, 5);
    EXPECT_EQ(graph.raw_max, 8);
    // The high byte of the orbit comes from the first housekeeping block.
    EXPECT_EQ(graph.start_orbit, 0x0310);
    EXPECT_EQ(graph.start_ma, 250);
    EXPECT_EQ(graph.end_orbit, 0x0311);
    EXPECT_EQ(graph.end_ma, 10);
}

// The candidate blocks carry high bytes 07, 09, 05 and 06. The first two are not good housekeeping
// blocks, so 05 is used, though it comes after the WOD block in the file.
TEST_F(wod_extraction, the_orbit_high_byte_comes_from_the_first_good_housekeeping_block) {
    wod_set set;
    set.start_orbit = "FF";
    set.start_ma = "C0";
    set.end_orbit = "00";
    set.end_ma = "40";  // 128 steps of 4 over the low byte's wrap
    test_block flagged = housekeeping_block(1, 0, 0, 0, 0x07FF, 0, 4, 0);
    flagged[0] = 0xD1;
    test_block text = housekeeping_block(1, 0, 0, 0, 0x09FF, 0, 4, 0);
    text[0] = 'K';
    play({flagged, text, wod_block(set), housekeeping_block(1, 0, 1, 0, 0x05FF, 0, 4, 0),
          housekeeping_block(1, 0, 2, 0, 0x0600, 0, 4, 0)});
    extract_wod(wod_entry(set));
    // 0x0040 - 0xFFC0 is 0x0080 in sixteen bits, so 128 / 4 = 32 samples.
    ASSERT_EQ(graph.samples.size(), 32u);
    EXPECT_EQ(graph.start_orbit, 0x05FF);
    EXPECT_EQ(graph.start_ma, 0xC0);
    // The end orbit is the low byte 00 with the same high byte added.
    EXPECT_EQ(graph.end_orbit, 0x0500);
    EXPECT_EQ(graph.end_ma, 0x40);
    // The records keep the low-byte numbering, counting past 255.
    EXPECT_EQ(graph.samples[15].orbit, 0xFF);
    // 0xC0 + 15 * 4 = 0xFC; the next step reaches 256, which makes the mean anomaly 0 and moves
    // the orbit on to 0x100.
    EXPECT_EQ(graph.samples[15].ma, 0xFC);
    EXPECT_EQ(graph.samples[16].orbit, 0x100);
    EXPECT_EQ(graph.samples[16].ma, 0);
    EXPECT_EQ(graph.samples[31].ma, 0x3C);
}

TEST_F(wod_extraction, decimal_fields_read_up_to_the_first_non_digit) {
    struct interval_case {
        const char* interval;
        std::size_t count;  // of a 256-step span
    };
    // The count is 256 divided by the interval, rounded down: 256 / 100 gives 2 and 256 / 3 gives
    // 85.
    const interval_case cases[] = {
        {"  8", 32}, {"8  ", 32}, {"08x", 32}, {" 16", 16}, {"100", 2}, {"3", 85},
    };
    for (const interval_case& c : cases) {
        wod_set set;
        set.interval = c.interval;
        set.samples = std::vector<std::uint8_t>(c.count, 50);
        play({wod_block(set)});
        extract_wod(wod_entry(set));
        EXPECT_EQ(graph.samples.size(), c.count) << c.interval;
    }
    // The channel number: leading blanks skipped, digits up to a non-digit.
    const struct {
        const char* field;
        std::uint16_t row;
    } channels[] = {{" 028", 18}, {"  28", 18}, {" 28x", 18}, {"x28 ", 18}, {" 2 8", 31}};
    // " 2 8" stops at the inner blank and reads channel 2, which is row 31, while "x28 " still
    // reads 28, so a first character that is not a digit does not spoil the number.
    for (const auto& c : channels) {
        wod_set set;
        set.channel_field = c.field;
        play({wod_block(set)});
        extract_wod(wod_entry(set));
        EXPECT_EQ(graph.selected_row, c.row) << c.field;
    }
}

TEST_F(wod_extraction, header_spans_wrap_in_sixteen_bits) {
    struct span_case {
        const char *start_orbit, *start_ma, *end_orbit, *end_ma, *interval;
        std::size_t count;
    };
    // Orbit and mean anomaly join into one 16-bit number. FE F0 to 00 10 is 0x0010 - 0xFEF0 =
    // 0x0120, that is 288, and 288 / 8 = 36. The second row gives 528 / 8 = 66, with the hex
    // digits in lower case, and the third 240 / 4 = 60.
    const span_case cases[] = {
        {"FE", "F0", "00", "10", "  8", 36},
        {"fe", "10", "00", "20", "008", 66},
        {"10", "20", "11", "10", "4", 60},
    };
    for (const span_case& c : cases) {
        wod_set set;
        set.start_orbit = c.start_orbit;
        set.start_ma = c.start_ma;
        set.end_orbit = c.end_orbit;
        set.end_ma = c.end_ma;
        set.interval = c.interval;
        play({wod_block(set)});
        extract_wod(wod_entry(set));
        EXPECT_EQ(graph.samples.size(), c.count) << c.start_orbit << c.start_ma;
        // In WOD mode the step count equals the number of samples, not the number of gaps.
        EXPECT_EQ(graph.step_count, static_cast<std::int32_t>(c.count));
    }
}

TEST_F(wod_extraction, the_last_copy_of_a_set_is_plotted) {
    wod_set first;
    first.samples = std::vector<std::uint8_t>(64, 1);
    wod_set later = first;
    later.samples = std::vector<std::uint8_t>(64, 200);
    // Same channel but another label, so it must not replace the set asked for although it comes
    // later.
    wod_set other = first;
    other.label = "26/12/22 1200";
    other.samples = std::vector<std::uint8_t>(64, 50);
    test_block flagged = wod_block(first);
    // The high bit marks a failed checksum, so this last copy is passed over and the second one,
    // filled with 200, is used.
    flagged[0] |= 0x80;
    flagged[64] = 7;
    play({wod_block(first), wod_block(later), wod_block(other), flagged});
    extract_wod(wod_entry(first));
    ASSERT_EQ(graph.samples.size(), 64u);
    EXPECT_EQ(graph.samples[0].raw, 200);
    // A smallest value of 200 shows that no byte from the other copies was mixed in.
    EXPECT_EQ(graph.raw_min, 200);
}

TEST_F(wod_extraction, each_entry_finds_the_set_it_was_built_from) {
    wod_set chosen;
    chosen.channel_field = " 034";
    chosen.samples = std::vector<std::uint8_t>(64, 1);
    wod_set neighbour = chosen;
    neighbour.channel_field = " 035";  // shares " 03" with the chosen set
    neighbour.samples = std::vector<std::uint8_t>(64, 2);
    // Differs from the chosen set only in label and samples, so the label has to take part in the
    // match as well as the channel.
    wod_set short_label = chosen;
    short_label.label = "PASS";  // NUL-padded to 13 bytes
    short_label.samples = std::vector<std::uint8_t>(64, 3);
    wod_set short_field = chosen;
    short_field.channel_field = "35";  // NUL-padded to 4 bytes
    short_field.samples = std::vector<std::uint8_t>(64, 4);
    play({wod_block(chosen), wod_block(neighbour), wod_block(short_label), wod_block(short_field)});

    extract_wod(wod_entry(chosen));
    EXPECT_EQ(graph.samples.front().raw, 1);
    EXPECT_EQ(graph.selected_row, 19);  // channel 34, "Temp - Pan 1"
    extract_wod(wod_entry(neighbour));
    EXPECT_EQ(graph.samples.front().raw, 2);
    EXPECT_EQ(graph.selected_row, 12);  // channel 35, "I - Panel 5"
    // The entry is spelled out here without the NUL padding, so the match has to treat a padded
    // field as the shorter text.
    extract_wod("WOD Ch 034 [PASS]");
    // front() on an empty vector is undefined, so a set that is not found ends the test here.
    ASSERT_FALSE(graph.samples.empty());
    EXPECT_EQ(graph.samples.front().raw, 3);
    extract_wod("WOD Ch35 [26/12/22 1030]");
    ASSERT_FALSE(graph.samples.empty());
    EXPECT_EQ(graph.samples.front().raw, 4);
}

TEST_F(wod_extraction, an_unknown_channel_is_plotted_as_counts) {
    wod_set set;
    set.channel_field = " 099";
    set.samples = std::vector<std::uint8_t>(64, 3);
    play({wod_block(set)});
    extract_wod(wod_entry(set));
    // Row 0 is a real row, unlike NO_ROW: the samples are kept, and only the choice of conversion
    // falls back.
    EXPECT_EQ(graph.selected_row, 0);
    EXPECT_EQ(graph.samples.size(), 64u);
    // No housekeeping block: the high byte is 0.
    EXPECT_EQ(graph.start_orbit, 0x10);
}

TEST_F(wod_extraction, the_channel_number_skips_leading_blanks) {
    wod_set set;
    set.channel_field = "   4";
    play({wod_block(set)});
    extract_wod(wod_entry(set));
    // Channel 4 is shared by rows 1 and 5, and WOD extraction gets the lower one from the lookup.
    EXPECT_EQ(graph.selected_row, 1);
}

TEST_F(wod_extraction, an_unusable_header_gives_no_samples) {
    struct bad_case {
        const char* what;
        const char* interval;
        const char* start_ma;
    };
    // The interval divides the span, so 0 has to be refused, and a field without digits is refused
    // too. The hexadecimal fields are stricter than the decimal ones: a leading blank or a wrong
    // second digit makes the header unusable.
    const bad_case cases[] = {
        {"interval 0", "  0", "00"},
        {"no interval digits", "   ", "00"},
        {"start MA not hexadecimal", "  4", "0G"},
        {"start MA blank", "  4", " 0"},
    };
    for (const bad_case& c : cases) {
        wod_set set;
        set.interval = c.interval;
        set.start_ma = c.start_ma;
        play({wod_block(set)});
        extract_wod(wod_entry(set));
        EXPECT_TRUE(graph.samples.empty()) << c.what;
        EXPECT_EQ(graph.selected_row, NO_ROW) << c.what;
    }
}

TEST_F(wod_extraction, a_count_past_the_sample_bytes_is_cut_before_the_label) {
    wod_set set;
    set.interval = "  1";
    set.start_orbit = "10";
    set.start_ma = "00";
    set.end_orbit = "12";  // 512 steps of 1
    set.end_ma = "00";
    // The header asks for 512 samples, but only 391 sample bytes lie before the label, so the
    // count must be limited by the block and not by the header.
    set.samples = std::vector<std::uint8_t>(391, 9);
    play({wod_block(set)});
    extract_wod(wod_entry(set));
    ASSERT_EQ(graph.samples.size(), 391u);
    EXPECT_EQ(graph.step_count, 391);
    EXPECT_EQ(graph.raw_max, 9);  // no byte of the label was read
    // The end is that of the last sample kept: MA 134 of orbit 0x11.
    EXPECT_EQ(graph.end_ma, 134);
    EXPECT_EQ(graph.end_orbit, 0x11);
}

TEST_F(wod_extraction, no_matching_set_or_an_empty_span_selects_no_row) {
    wod_set set;
    play({wod_block(set)});
    wod_set other = set;
    // Only the channel differs, and this set is not in the file, so the entry must find nothing
    // even though the label matches.
    other.channel_field = " 036";
    extract_wod(wod_entry(other));
    EXPECT_EQ(graph.selected_row, NO_ROW);

    wod_set empty = set;
    // Start and end are then the same 16-bit number, so the span is 0; it must count as no
    // samples, not as a full turn of 65536.
    empty.end_orbit = "10";  // end equals start
    play({wod_block(empty)});
    extract_wod(wod_entry(empty));
    EXPECT_TRUE(graph.samples.empty());
    EXPECT_EQ(graph.selected_row, NO_ROW);
}

TEST(discard_samples, empties_the_list_and_selects_no_row) {
    // This test has no fixture, so it clears the global graph itself to be independent of the
    // tests run before it.
    graph = {};
    graph.samples.resize(3);
    // A row other than NO_ROW, so that the change made by discard_samples can be seen.
    graph.selected_row = 7;
    discard_samples();
    EXPECT_TRUE(graph.samples.empty());
    EXPECT_EQ(graph.selected_row, NO_ROW);
}

}  // namespace
