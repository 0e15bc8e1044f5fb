// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode's graph options on small crafted files: the entries of
// "Select Graph", the samples of one entry as the window holds them, and the
// errors, each one line on standard error.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "decode_support.h"
#include "graph/extraction.h"
#include "graph/graph_csv.h"
#include "graph/graph_state.h"
#include "graph/graph_table.h"
#include "graph/graph_window.h"
#include "headless/headless_host.h"
#include "platform/window.h"
#include "recording/recording_state.h"
#include "resources/templates.h"
#include "shell/app_state.h"

namespace {

using namespace decode_test;
using block = std::array<unsigned char, 512>;

// A housekeeping block at 10:mm on a day (17532 is 2026-01-01), with one
// channel byte set.
block housekeeping_on(std::uint16_t day, int minute, unsigned channel, std::uint8_t raw) {
    // Bytes not set below stay zero, so the other channels read as raw 0.
    block b{};
    b[0] = 'Q';
    // Channel n is byte 384 + n. A channel of 101 or more would land on byte 485 or later, where
    // the orbit and time fields written next could overwrite it.
    b[384 + channel] = raw;
    b[485] = static_cast<unsigned char>(minute);
    b[486] = 0x10;
    b[487] = 0x02;  // orbit 528
    b[490] = static_cast<unsigned char>(minute);
    b[491] = 10;
    // Low byte first: 17532 is 0x447C, stored as 0x7C then 0x44. Hours and minutes are plain
    // binary numbers, not decimal digits.
    b[492] = static_cast<unsigned char>(day & 0xFF);
    b[493] = static_cast<unsigned char>(day >> 8);
    return b;
}

// Joins the blocks in the order given, which becomes their order in the file. The explicit length
// matters because the blocks are full of zero bytes.
std::string bytes_of(const std::vector<block>& blocks) {
    std::string bytes;
    for (const block& b : blocks) {
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return bytes;
}

// Gives the same block as housekeeping_on(17532, minute, 34, raw).
block housekeeping(int minute, std::uint8_t raw) {
    block b{};
    b[0] = 'Q';
    b[384 + 34] = raw;  // "Temp - Pan 1"
    b[485] = static_cast<unsigned char>(minute);
    b[486] = 0x10;
    b[487] = 0x02;  // orbit 528
    b[490] = static_cast<unsigned char>(minute);
    b[491] = 10;
    b[492] = 0x7C;  // day 17532: 2026-01-01
    b[493] = 0x44;
    return b;
}

// A whole-orbit data block with text fields at fixed places. The channel is passed with its
// leading space, so " 034" is listed as "WOD Ch 034", and the label appears in brackets after it.
block wod(const char* channel, const char* label, int samples) {
    block b{};
    b[0] = 'O';
    auto put = [&b](std::size_t at, const char* text) {
        // Copies without the terminating zero. Nothing checks the length: a label over 16
        // characters would run into the field at 471, which is written after it.
        std::memcpy(b.data() + at, text, std::strlen(text));
    };
    put(2, "Whole Orbit TLM");
    put(37, "  2");
    put(59, channel);
    for (int i = 0; i < samples; ++i) {
        // Raw values run from 120 to 136 and then repeat. Samples start at byte 64, so more than
        // 391 of them would reach the label at 455.
        b[64 + i] = static_cast<unsigned char>(120 + i % 17);
    }
    put(455, label);
    put(471, "10F0");
    put(502, "1170");
    return b;
}

// Each test starts from a file of three housekeeping blocks, a minute apart, with two whole-orbit
// blocks mixed in. Tests that need other data overwrite the same path, and decode() and
// window_csv() then read the new contents.
class graph_decode_test : public ::testing::Test {
protected:
    void SetUp() override {
        directory = make_temp_directory();
        file = directory + "/T260101.DAT";
        std::string bytes;
        // The mixed order shows that a channel's graph skips the whole-orbit blocks: it gets three
        // samples, raw 130, 133 and 131, while each whole-orbit entry has 64 of its own.
        for (const block& b : {housekeeping(0, 130), housekeeping(1, 133), wod(" 034", "PASS", 64),
                               housekeeping(2, 131), wod(" 004", "26/01/01 1000", 64)}) {
            bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
        }
        write_file(file, bytes);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Puts the fixture's file in front of the options, so a test of another path has to call
    // run_program itself.
    program_result decode(std::vector<std::string> args) {
        args.insert(args.begin(), file);
        return run_program("zanvik-decode", args);
    }

    // The CSV that the graph window holds for `entry` after "&Load", as its
    // "Save as..." would write it, from the viewer run in this process.
    std::string window_csv(const std::string& entry, bool wod_entry, int row) {
        // Declared first so that it outlives every window call below.
        headless_host host;
        // The viewer's state is global. Resetting it before and after keeps one call from seeing
        // the selection or samples of another.
        reset_app_state();
        recording.playback_file = std::fopen(file.c_str(), "rb");
        open_graph_window();
        discard_samples();
        // These settings stand in for a choice in the window and must be in place before
        // extract_samples(). A whole-orbit entry is chosen by its text with NO_ROW, a channel by
        // its row with an empty text.
        graph.wod_mode = wod_entry ? 1 : 0;
        graph.selected_row = static_cast<std::uint16_t>(row);
        graph.wod_entry = entry;
        extract_samples();
        // Takes the text while the samples are still loaded; the reset that follows is why it is
        // kept in a local.
        const std::string csv = graph_csv(plotted_table());
        reset_app_state();
        return csv;
    }

    std::string directory;
    std::string file;
};

TEST_F(graph_decode_test, list_graphs_gives_the_select_graph_entries_in_order) {
    const program_result r = decode({"--list-graphs"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = split_lines(r.out);
    // 42 channels, at indexes 0 to 41, then the two whole-orbit entries in file order, which is
    // why 034 comes before 004.
    ASSERT_EQ(lines.size(), 44u);
    EXPECT_EQ(lines[0], "Battery Volt");
    EXPECT_EQ(lines[41], "Temp - IHU");
    EXPECT_EQ(lines[42], "WOD Ch 034 [PASS]");
    EXPECT_EQ(lines[43], "WOD Ch 004 [26/01/01 1000]");
}

TEST_F(graph_decode_test, graph_csv_is_what_the_window_holds) {
    const program_result wod_run = decode({"--graph", "WOD Ch 034 [PASS]"});
    ASSERT_EQ(wod_run.status, 0) << wod_run.err;
    // Program and window must agree byte for byte, so a change to the form of the CSV in only one
    // of them fails here.
    EXPECT_EQ(wod_run.out, window_csv("WOD Ch 034 [PASS]", true, NO_ROW));
    EXPECT_EQ(split_lines(wod_run.out).size(), 1u + 64u);

    const program_result channel_run = decode({"--graph", "Temp - Pan 1"});
    ASSERT_EQ(channel_run.status, 0) << channel_run.err;
    // Row 19 is the table row of "Temp - Pan 1"; it has to follow if rows are added or moved.
    EXPECT_EQ(channel_run.out, window_csv("", false, 19));
    const std::vector<std::string> lines = split_lines(channel_run.out);
    ASSERT_EQ(lines.size(), 4u);
    // Raw 130 is about 5.8 degrees. The comparison stops after 33 characters, at the first
    // decimal, and leaves later digits to the comparison with the window above.
    EXPECT_EQ(lines[1].substr(0, 33), "2026-01-01 10:00:00,528,0,130,5.8");
}

TEST_F(graph_decode_test, graph_jsonl_gives_the_limits_then_each_sample) {
    const program_result r =
        decode({"--graph", "Temp - Pan 1", "--format", "jsonl", "--auto-scale", "off"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = split_lines(r.out);
    // One header object and three samples, so lines[2] below is the second sample, taken at 10:01
    // with raw 133.
    ASSERT_EQ(lines.size(), 4u);
    json_value head;
    std::string error;
    ASSERT_TRUE(parse_json(lines[0], head, error)) << error;
    EXPECT_EQ(head.at("graph").get<std::string>(), "Temp - Pan 1");
    EXPECT_EQ(head.at("unit").get<std::string>(), "deg C");
    EXPECT_EQ(head.at("mode").get<std::string>(), "housekeeping");
    EXPECT_FALSE(head.at("auto_scale").get<bool>());
    EXPECT_EQ(head.at("y_low").get<double>(), 0.0);  // the fixed limits of the row
    EXPECT_EQ(head.at("y_high").get<double>(), 25.0);
    EXPECT_EQ(head.at("samples").get<double>(), 3.0);
    json_value sample;
    ASSERT_TRUE(parse_json(lines[2], sample, error)) << error;
    EXPECT_EQ(sample.at("time").get<std::string>(), "2026-01-01 10:01:00");
    EXPECT_EQ(sample.at("orbit").get<double>(), 528.0);
    EXPECT_EQ(sample.at("raw").get<double>(), 133.0);
    EXPECT_NEAR(sample.at("value").get<double>(), 7.6, 0.01);
}

// The header's limits come from the samples and the channel's row alone: a
// picture too small to draw in, or samples that give no steps, change nothing.
TEST_F(graph_decode_test, jsonl_limits_do_not_depend_on_the_picture) {
    // Offsets from byte 384, as housekeeping_on() takes them.
    constexpr unsigned BATTERY = 4, PANEL = 34;
    std::vector<block> thirty, from_zero, same_time, far_apart;
    // i is also the minute, so the samples of the first two sets have time stamps of their own,
    // from 10:00 to 10:29.
    for (int i = 0; i < 30; ++i) {
        thirty.push_back(housekeeping_on(17532, i, PANEL, static_cast<std::uint8_t>(125 + i % 12)));
        // From 0 degrees (raw 120) to 17 (raw 149).
        from_zero.push_back(housekeeping_on(17532, i, PANEL, static_cast<std::uint8_t>(120 + i)));
        // Same values as in thirty, but all at 10:00. The first is raw 125, and the limits
        // expected for this set are those of that one sample.
        same_time.push_back(
            housekeeping_on(17532, 0, PANEL, static_cast<std::uint8_t>(125 + i % 12)));
    }
    // 30000 days are 2,592,000,000 seconds, more than 2^31 = 2,147,483,648. The limits expected
    // are 1 to 3, as for raw 125 alone, not the 1 to 10 that raw 125 to 136 gives in thirty.
    far_apart = {housekeeping_on(0, 0, PANEL, 125), housekeeping_on(30000, 0, PANEL, 136)};
    struct limits_case {
        const char* what;
        std::vector<block> blocks;
        const char* entry;
        std::vector<std::string> args;
        double y_low, y_high;
    };
    // Cases with the same blocks and scaling expect the same limits whatever the --size; only
    // automatic or fixed scaling may change them, as 1 to 10 against 0 to 25 for thirty.
    const std::vector<limits_case> cases = {
        {"one block, automatic",
         {housekeeping_on(17532, 0, BATTERY, 150)},
         "Battery Volt",
         {},
         9,
         12},
        {"one block, fixed",
         {housekeeping_on(17532, 0, BATTERY, 150)},
         "Battery Volt",
         {"--auto-scale", "off"},
         0,
         15},
        {"thirty samples", thirty, "Temp - Pan 1", {}, 1, 10},
        {"thirty samples, 400x60", thirty, "Temp - Pan 1", {"--size", "400x60"}, 1, 10},
        {"thirty samples, 30x30", thirty, "Temp - Pan 1", {"--size", "30x30"}, 1, 10},
        {"thirty samples, 50x300", thirty, "Temp - Pan 1", {"--size", "50x300"}, 1, 10},
        {"thirty samples, fixed, 30x30",
         thirty,
         "Temp - Pan 1",
         {"--size", "30x30", "--auto-scale", "off"},
         0,
         25},
        {"from 0 degrees", from_zero, "Temp - Pan 1", {}, -1, 18},
        {"from 0 degrees, 400x60", from_zero, "Temp - Pan 1", {"--size", "400x60"}, -1, 18},
        {"from 0 degrees, 50x300", from_zero, "Temp - Pan 1", {"--size", "50x300"}, -1, 18},
        {"from 0 degrees, 70x300", from_zero, "Temp - Pan 1", {"--size", "70x300"}, -1, 18},
        {"equal time stamps", same_time, "Temp - Pan 1", {}, 1, 3},  // one sample kept
        {"a span over 2^31 s", far_apart, "Temp - Pan 1", {"--size", "400x60"}, 1, 3},
    };
    for (const limits_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the fixture's file for each case, so no samples carry over from the one before.
        write_file(file, bytes_of(c.blocks));
        std::vector<std::string> args = {"--graph", c.entry, "--format", "jsonl"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const program_result r = decode(args);
        ASSERT_EQ(r.status, 0) << r.err;
        json_value head;
        std::string error;
        ASSERT_TRUE(parse_json(split_lines(r.out).at(0), head, error)) << error;
        // Compared exactly, as the expected limits are whole numbers that a double holds without
        // rounding.
        EXPECT_EQ(head.at("y_low").get<double>(), c.y_low);
        EXPECT_EQ(head.at("y_high").get<double>(), c.y_high);
    }
}

// Control bytes in a label are printed escaped, each entry on a line of its
// own, and --graph takes the printed line back.
TEST_F(graph_decode_test, entries_with_control_bytes_stay_one_a_line_and_are_taken_back) {
    struct label_case {
        const char* label;
        const char* printed;
    };
    // Bytes without a printable character become \xNN, and a backslash is doubled so that a real
    // one cannot be mistaken for the start of an escape. In the last label 0x81 is escaped, while
    // 0xB0 has a character and is printed as UTF-8, C2 B0.
    const label_case cases[] = {
        {"A\nB", "WOD Ch 034 [A\\x0AB]"},
        {"\x1b[31mRED", "WOD Ch 034 [\\x1B[31mRED]"},
        {"x\x01y\x7f", "WOD Ch 034 [x\\x01y\\x7F]"},
        {"back\\slash", "WOD Ch 034 [back\\\\slash]"},
        {"C\x81\xb0", "WOD Ch 034 [C\\x81\xc2\xb0]"},
    };
    // All blocks use channel 034, so only the label tells the entries apart and --graph has to
    // match it exactly.
    std::vector<block> blocks;
    for (const label_case& c : cases) {
        blocks.push_back(wod(" 034", c.label, 64));
    }
    write_file(file, bytes_of(blocks));
    const program_result listed = decode({"--list-graphs"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> lines = split_lines(listed.out);
    // The 42 channels are listed even though this file has no housekeeping block, so the crafted
    // entries start at index 42.
    ASSERT_EQ(lines.size(), 42u + std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[42 + i], cases[i].printed);
        const program_result r = decode({"--graph", lines[42 + i]});
        EXPECT_EQ(r.status, 0) << lines[42 + i] << ": " << r.err;
        EXPECT_EQ(split_lines(r.out).size(), 1u + 64u) << lines[42 + i];
    }
    for (const char c : listed.out) {
        // Where char is signed, the UTF-8 bytes above 0x7F are negative and would fail the
        // comparison with 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 || byte == '\n') << "a raw control byte " << int(byte);
    }
    // The raw text of an escaped entry names none.
    EXPECT_EQ(decode({"--graph", "WOD Ch 034 [back\\slash]"}).status, 1);
}

TEST_F(graph_decode_test, errors_are_one_line_on_standard_error) {
    // Status 2 is for options that are malformed or do not go together, 1 for a well-formed
    // request that cannot be met. The message is only a part of the line expected.
    struct error_case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // The name with a newline would break the one-line rule if it were quoted as it is. Its last
    // two bytes, C2 9B, are UTF-8 for the control character U+009B, so they are escaped as well.
    const error_case cases[] = {
        {{"--graph", "WOD Ch 099 [NONE]"}, 1, "no graph \"WOD Ch 099 [NONE]\""},
        // A name with control characters is quoted back on one line, inert.
        {{"--graph", "A\nB\x1b[2J\xc2\x9b"}, 1, "no graph \"A\\x0AB\\x1B[2J\\xC2\\x9B\""},
        {{"--graph", "Spin", "--types", "Q"}, 2, "--types LETTERS goes with file playback only"},
        {{"--png", "x.png"}, 2, "--png OUT goes with --graph ENTRY only"},
        {{"--list-graphs", "--graph", "Spin"}, 2, "not both"},
        {{"--graph", "Spin", "--size", "20"}, 2, "WIDTHxHEIGHT"},
        {{"--graph", "Spin", "--size", "20000x20000"}, 2, "at most 16384x16384 pixels"},
        {{"--graph", "Spin", "--auto-scale", "maybe"}, 2, "on or off"},
    };
    for (const error_case& c : cases) {
        const program_result r = decode(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
        // Standard output must stay empty, so that a script reading it never takes an error for
        // data.
        EXPECT_EQ(r.out, "") << c.message;
    }
    // A channel that no housekeeping block of a WOD-only file carries.
    write_file(file, std::string(reinterpret_cast<const char*>(wod(" 034", "X", 8).data()), 512));
    // "Spin" is a known channel, so the error is about missing samples and not the "no graph" of
    // an unknown name.
    program_result r = decode({"--graph", "Spin"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zanvik-decode: no samples for \"Spin\" in " + file + "\n");
    // Called directly because decode() would put the fixture's existing file on the command line
    // too.
    r = run_program("zanvik-decode", {directory + "/missing.DAT", "--list-graphs"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No such file"), std::string::npos) << r.err;
    EXPECT_EQ(split_lines(r.err).size(), 1u);
}

}  // namespace
