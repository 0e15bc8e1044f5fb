// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window as a user meets it: opened, painted on the recording
// surface, rescaled from its menu, resized and closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/app_windows.h"
#include "graph/extraction.h"
#include "graph/graph_clip.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "graph/select_graph_dialog.h"
#include "graph/wod_channels.h"
#include "graph_test_support.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/window.h"
#include "recording/recording_state.h"

namespace {

using line = recording_surface::line;

// A WOD set of channel 34 ("Temp - Pan 1") with 100 samples, one MA step each.
wod_set temperature_set(std::uint8_t low, std::uint8_t high) {
    wod_set set;
    set.channel_field = " 034";
    set.interval = "  1";
    set.start_orbit = "10";
    set.start_ma = "00";
    set.end_orbit = "10";
    // Hexadecimal 64 is 100, so the set runs from MA 0 to 100 and its 100 samples at interval 1
    // fill it exactly. A test that changes the number of samples has to move the end as well.
    set.end_ma = "64";
    for (int i = 0; i < 100; ++i) {
        // The raws climb from low to high and start over: 130 and 140 give a cycle of 11 values.
        // Equal limits give a constant, and high must not be below low.
        set.samples.push_back(static_cast<std::uint8_t>(low + i % (high - low + 1)));
    }
    return set;
}

class graph_window_test : public graph_test {
protected:
    // Plots the set in the window and paints it.
    void plot(const wod_set& set) {
        // The order matters: the extraction reads the file opened by play and picks the set by its
        // list text, and only then is there something to paint. The graph window must already be
        // open.
        play({wod_block(set)});
        extract_wod(wod_entry(set));
        repaint();
    }
    // Plots one housekeeping channel from blocks a minute apart.
    void plot_housekeeping(std::uint16_t row, const std::vector<std::uint8_t>& raws) {
        std::vector<test_block> blocks;
        for (std::size_t i = 0; i < raws.size(); ++i) {
            // Sample i is stamped 01:i, so up to 60 raws keep valid minutes. The channel comes
            // from the same table row that is extracted below, which puts each raw in the byte
            // that the extraction reads.
            blocks.push_back(housekeeping_block(100, 1, static_cast<int>(i), 0, 9, 0,
                                                wod_channels[row].channel, raws[i]));
        }
        play(blocks);
        extract_row(row);
        repaint();
    }

    // Matches the whole rectangle, not an overlap, and returns the texts in the order they were
    // recorded. The expected lists therefore fix the drawing order as well as the content.
    std::vector<std::string> texts_in(const rect& area) const {
        std::vector<std::string> found;
        for (const auto& t : host.surface.texts) {
            if (t.area == area) {
                found.push_back(t.value);
            }
        }
        return found;
    }
    // Gives the first exact match, padding included, so " 4.0" and "4.0" differ. The pointer
    // refers into the surface's list and must not be kept across a repaint, which clears that
    // list.
    const recording_surface::text* text(const std::string& value) const {
        for (const auto& t : host.surface.texts) {
            if (t.value == value) {
                return &t;
            }
        }
        return nullptr;
    }
    // Both end points must match exactly and in drawing direction; the same line drawn from the
    // other end is not found.
    bool drew(const line& l) const {
        const auto& lines = host.surface.lines;
        return std::find(lines.begin(), lines.end(), l) != lines.end();
    }
    bool drew_nothing() const { return host.surface.lines.empty() && host.surface.texts.empty(); }
};

TEST_F(graph_window_test, opens_as_an_ownerless_overlapped_window_with_menu_2) {
    const hwnd window = open_graph();
    const window_record* w = find_window(window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->class_name, "ZANVIK:Graph");
    EXPECT_EQ(w->text, "ZANVIK - Graph");
    // The constant combines several style bits, so the masked value is compared with all of them;
    // a test for non-zero would pass with just one set.
    EXPECT_EQ(w->style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(w->owner, 0);
    EXPECT_TRUE(w->visible);
    ASSERT_EQ(w->menu.size(), 2u);
    EXPECT_EQ(w->menu[0].text, "&File");
    EXPECT_EQ(w->menu[0].popup.size(), 10u);
    EXPECT_EQ(w->menu[1].text, "&Graph");
    EXPECT_TRUE(menu_item_checked(window, CMD_AUTO_SCALE));

    // Closed and opened again: the class registration is simply repeated.
    user::close(window);
    open_graph_window();
    EXPECT_NE(windows.graph_window, 0);
    EXPECT_TRUE(is_window(windows.graph_window));
}

TEST_F(graph_window_test, shows_only_its_background_with_no_channel) {
    open_graph();
    repaint();
    EXPECT_TRUE(drew_nothing());
}

TEST_F(graph_window_test, draws_the_example_layout_with_automatic_limits) {
    open_graph(400, 349);
    plot(temperature_set(130, 140));
    // The coordinates below hang on this value, so the test stops here if it is off. The 100 steps
    // of 3 pixels use 300 of the 334 pixels right of column 66, and half of the remaining 34 goes
    // in front: 66 + 17 = 83.
    ASSERT_EQ(graph.layout.plot_left, 83);
    EXPECT_EQ(graph.scale.base_y, 281);
    EXPECT_TRUE(drew({{83, 281}, {383, 281}}));  // horizontal axis
    EXPECT_TRUE(drew({{83, 31}, {83, 281}}));    // vertical axis

    const rect title{0, 5, 400, 21};
    const rect caption{0, 323, 400, 339};
    const rect margin{5, 23, 78, 289};
    const rect ma_row{83, 291, 383, 307};
    EXPECT_EQ(texts_in(title), std::vector<std::string>{"Temp - Pan 1"});
    EXPECT_EQ(texts_in(caption), std::vector<std::string>{"Orbit / MA"});
    // The unit is recorded first, then the upper limit, then the lower one. All three share the
    // margin rectangle and are told apart by their alignment flags, checked below.
    EXPECT_EQ(texts_in(margin), (std::vector<std::string>{"deg C", "12.0", " 4.0"}));
    EXPECT_EQ(texts_in(ma_row), (std::vector<std::string>{"0", "100"}));
    ASSERT_NE(text(" 4.0"), nullptr);
    EXPECT_EQ(text(" 4.0")->flags, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    EXPECT_EQ(text("12.0")->flags, DT_SINGLELINE | DT_RIGHT | DT_TOP);
    EXPECT_EQ(text("deg C")->flags, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    EXPECT_EQ(text("Temp - Pan 1")->flags, DT_CENTER | DT_TOP);
    EXPECT_EQ(text("100")->flags, DT_SINGLELINE | DT_RIGHT);
}

TEST_F(graph_window_test, auto_scale_switches_to_fixed_limits_without_extracting_again) {
    const hwnd window = open_graph(400, 349);
    std::vector<std::uint8_t> raws(100, 130);
    // A single peak in a flat run makes the segment from sample 9 to sample 10 unique, so the
    // check on its line cannot be met by another pair of samples.
    raws[10] = 137;
    wod_set set = temperature_set(130, 130);
    set.samples = raws;
    plot(set);
    // With the file gone, a new extraction would find nothing to plot.
    std::fclose(recording.playback_file);
    // The pointer must be nulled with the close, because play closes any playback file that is
    // still set.
    recording.playback_file = nullptr;

    host.surface.clear();
    user::choose_menu_item(window, CMD_AUTO_SCALE);
    EXPECT_EQ(graph.auto_scale, 0);
    EXPECT_FALSE(menu_item_checked(window, CMD_AUTO_SCALE));
    repaint();
    EXPECT_EQ(graph.samples.size(), 100u);
    EXPECT_NE(text(" 0.0"), nullptr);
    // The fixed scale spreads 25 degrees over the 250 pixels from 31 to 281, or 10 pixels a
    // degree. Raw 130 is about 5.85 degrees and lands 58 pixels up; raw 137 lands 99 up.
    EXPECT_NE(text("25.0"), nullptr);
    // About 9.94 degrees, 99 pixels above the axis at 281.
    EXPECT_TRUE(drew({{83 + 9 * 3, 281 - 58}, {83 + 10 * 3, 281 - 99}}));

    user::choose_menu_item(window, CMD_AUTO_SCALE);
    EXPECT_EQ(graph.auto_scale, 1);
    EXPECT_TRUE(menu_item_checked(window, CMD_AUTO_SCALE));
    repaint();
    EXPECT_NE(text("11.0"), nullptr);  // automatic limits again
}

TEST_F(graph_window_test, the_scale_mode_outlives_the_window) {
    const hwnd window = open_graph();
    // Automatic scaling is on at first, so one choice turns it off. Closing the window drops the
    // samples but must leave this mode alone.
    user::choose_menu_item(window, CMD_AUTO_SCALE);
    user::close(window);
    open_graph_window();
    EXPECT_EQ(graph.auto_scale, 0);
    EXPECT_FALSE(menu_item_checked(windows.graph_window, CMD_AUTO_SCALE));
}

TEST_F(graph_window_test, an_unknown_wod_channel_is_drawn_as_raw_counts) {
    open_graph(400, 349);
    wod_set set = temperature_set(130, 140);
    set.channel_field = " 099";
    plot(set);
    EXPECT_EQ(texts_in({0, 5, 400, 21}), std::vector<std::string>{"WOD"});
    EXPECT_NE(text("Counts"), nullptr);
    // Identity conversion: limits from raw 130 to 140, widened.
    EXPECT_NE(text("143.0"), nullptr);
    EXPECT_NE(text("126.0"), nullptr);
}

TEST_F(graph_window_test, spin_limits_come_out_in_rising_order) {
    open_graph();
    // The highest raw, 110, is neither the first nor the last sample, so the limits have to come
    // from the whole series and not from its ends.
    plot_housekeeping(18, {100, 104, 110, 107});
    EXPECT_NE(text("33.0"), nullptr);
    EXPECT_NE(text("46.0"), nullptr);
}

TEST_F(graph_window_test, sun_angle_draws_its_axis_at_the_zero_line) {
    const hwnd window = open_graph();
    // Switches to fixed limits before the plot, so the scale runs from -45 to 45 whatever the raws
    // are. Zero is then halfway up, which is why the axis is expected in the middle and not at the
    // bottom.
    user::choose_menu_item(window, CMD_AUTO_SCALE);
    plot_housekeeping(15, {0, 20, 40, 60});
    EXPECT_NE(text("-45.0"), nullptr);
    EXPECT_NE(text("45.0"), nullptr);
    const int middle = graph.layout.plot_top + graph.layout.plot_height / 2;
    // One pixel of tolerance allows for rounding when the height is halved.
    EXPECT_NEAR(graph.scale.base_y, middle, 1);
    EXPECT_TRUE(drew({{graph.layout.plot_left, graph.scale.base_y},
                      {graph.layout.axis_end, graph.scale.base_y}}));
}

TEST_F(graph_window_test, three_orbits_give_two_boundaries_and_three_labels) {
    open_graph(400, 349);
    wod_set set;
    set.interval = "  4";
    set.start_orbit = "10";
    // Hexadecimal 80 is MA 128. At 4 per step the orbit ends after (256 - 128) / 4 = 32 samples,
    // and the next one takes 64 more, which puts the boundaries at samples 32 and 96.
    set.start_ma = "80";
    set.end_orbit = "12";
    set.end_ma = "80";
    set.samples = std::vector<std::uint8_t>(128, 40);
    // The set carries only the low orbit byte, hexadecimal 10. The housekeeping block supplies the
    // high byte from orbit 0x0210, so the labels start at 528 instead of 16.
    play({housekeeping_block(1, 0, 0, 0, 0x0210, 0, 4, 0), wod_block(set)});
    extract_wod(wod_entry(set));
    repaint();
    ASSERT_EQ(graph.layout.pixels_per_step, 2);
    ASSERT_EQ(graph.layout.plot_left, 105);
    const int orbit_top = 307;
    int boundaries = 0;
    for (const line& l : host.surface.lines) {
        // The vertical axis also starts at 31 but stops at 281. Asking for the bottom of the orbit
        // row counts the boundaries alone.
        if (l.from.x == l.to.x && l.from.y == 31 && l.to.y == orbit_top) {
            ++boundaries;
        }
    }
    EXPECT_EQ(boundaries, 2);
    EXPECT_TRUE(drew({{169, 31}, {169, orbit_top}}));  // sample 32, MA 0 of orbit 0x211
    EXPECT_TRUE(drew({{297, 31}, {297, orbit_top}}));  // sample 96
    // Each label is centred between its neighbouring boundaries. With 2 pixels a step from 105,
    // these are at 105 + 64 = 169 and 105 + 192 = 297, and the axis ends at 361.
    EXPECT_EQ(texts_in({105, orbit_top, 169, 323}), std::vector<std::string>{"528"});
    EXPECT_EQ(texts_in({169, orbit_top, 297, 323}), std::vector<std::string>{"529"});
    EXPECT_EQ(texts_in({297, orbit_top, 361, 323}), std::vector<std::string>{"530"});
}

TEST_F(graph_window_test, orbit_labels_count_up_by_one_whatever_orbits_the_records_carry) {
    open_graph(400, 349);
    // Orbits 700, 705 and 706, three blocks a minute apart each: 8 steps of
    // 41 pixels from 66 (centred in 334 pixels they would end 3 from the
    // edge, closer than END_GAP), boundaries at samples 3 and 6.
    std::vector<test_block> blocks;
    // The jump from 700 to 705 separates the two possible sources of a label: the records' own
    // orbit, or a count from the first one. The labels expected below are 700, 701 and 702.
    const std::uint16_t orbits[] = {700, 700, 700, 705, 705, 705, 706, 706, 706};
    for (int i = 0; i < 9; ++i) {
        blocks.push_back(
            housekeeping_block(100, 1, i, 0, orbits[i], static_cast<std::uint8_t>(10 + i), 4, 150));
    }
    play(blocks);
    extract_row(1);
    repaint();
    ASSERT_EQ(graph.layout.pixels_per_step, 41);
    ASSERT_EQ(graph.layout.plot_left, 66);
    ASSERT_EQ(graph.layout.axis_end, 394);
    // Boundaries stand at the first sample of a new orbit: 66 + 3 * 41 = 189 and 66 + 6 * 41 =
    // 312.
    EXPECT_TRUE(drew({{189, 31}, {189, 307}}));
    EXPECT_TRUE(drew({{312, 31}, {312, 307}}));
    EXPECT_EQ(texts_in({66, 307, 189, 323}), std::vector<std::string>{"700"});
    EXPECT_EQ(texts_in({189, 307, 312, 323}), std::vector<std::string>{"701"});
    EXPECT_EQ(texts_in({312, 307, 394, 323}), std::vector<std::string>{"702"});
    EXPECT_EQ(text("705"), nullptr);
    // The MA row gives the first and last blocks' mean anomaly.
    EXPECT_EQ(texts_in({66, 291, 394, 307}), (std::vector<std::string>{"10", "18"}));
    EXPECT_EQ(text("700")->flags, DT_SINGLELINE | DT_CENTER);
    EXPECT_EQ(text("10")->flags, DT_SINGLELINE | DT_LEFT);
}

TEST_F(graph_window_test, limits_either_side_of_zero_draw_the_axis_on_the_zero_line) {
    open_graph(400, 349);
    // Temperatures of -11.7 to 11.7 degrees, automatic limits -12 and 12.
    wod_set set = temperature_set(100, 140);
    set.samples = {100, 120, 140};
    // Three samples at interval 1 need an end three MA steps after the start, so the end moves
    // from hexadecimal 64 to 03.
    set.end_ma = "03";
    plot(set);
    // Three steps of 109 pixels from 67: 111 would end at the last column.
    ASSERT_EQ(graph.layout.pixels_per_step, 109);
    ASSERT_EQ(graph.layout.plot_left, 67);
    // Limits of -12 and 12 share the 250 pixels equally, so zero is at 281 - 125 = 156. A value of
    // 11.7 lies 121 pixels from there, which gives the end points 277 and 35 below.
    EXPECT_EQ(graph.scale.base_y, 156);
    EXPECT_EQ(texts_in({5, 23, 62, 289}), (std::vector<std::string>{"deg C", "12.0", "-12.0"}));
    EXPECT_TRUE(drew({{67, 156}, {394, 156}}));  // the axis at zero
    EXPECT_TRUE(drew({{67, 31}, {67, 281}}));
    EXPECT_TRUE(drew({{67, 277}, {176, 156}}));
    EXPECT_TRUE(drew({{176, 156}, {285, 35}}));
    EXPECT_EQ(texts_in({67, 291, 394, 307}), (std::vector<std::string>{"0", "3"}));
}

TEST_F(graph_window_test, a_stretch_below_the_fixed_scale_is_marked_beyond_the_axis) {
    open_graph(400, 349);
    // Set before the plot, so that these samples are scaled with the fixed limits from the start.
    graph.auto_scale = 0;  // "Temp - Pan 1" from 0 to 25: -11.7 degrees lies below
    wod_set set = temperature_set(100, 140);
    set.samples = {137, 100, 100, 137};
    set.end_ma = "04";
    plot(set);
    // Four steps of 82 pixels from 66; raw 137 is at y 182, the axis at 281.
    ASSERT_EQ(graph.layout.pixels_per_step, 82);
    ASSERT_EQ(graph.layout.plot_left, 66);
    ASSERT_EQ(graph.scale.base_y, 281);
    // A stretch below the scale is not drawn at its true height but as a flat line this far beyond
    // the axis, joined to it by a tick at each crossing.
    const int mark = 281 + CLIP_MARK_GAP;
    // Raw 137 is 99 pixels above the axis and raw 100 about 117 below it. The line crosses after
    // 99 / 216 of the 82 pixel step, about 38 pixels, at x = 104. On the way back it crosses after
    // 117 / 216 of the step, at 230 + 44 = 274.
    EXPECT_TRUE(drew({{66, 182}, {104, 281}}));     // down to the axis
    EXPECT_TRUE(drew({{104, 281}, {104, mark}}));   // the tick where it leaves
    EXPECT_TRUE(drew({{104, mark}, {148, mark}}));  // the stretch below, beyond the axis
    EXPECT_TRUE(drew({{148, mark}, {230, mark}}));
    EXPECT_TRUE(drew({{230, mark}, {274, mark}}));
    EXPECT_TRUE(drew({{274, mark}, {274, 281}}));  // the tick where it comes back
    EXPECT_TRUE(drew({{274, 281}, {312, 182}}));
    for (const line& l : host.surface.lines) {
        EXPECT_LE(std::max(l.from.y, l.to.y), mark) << "nothing below the mark";
    }
}

TEST_F(graph_window_test, an_orbit_label_that_does_not_fit_is_left_out) {
    open_graph(400, 349);
    wod_set set;
    set.interval = "  4";
    set.start_orbit = "10";
    // Hexadecimal FC is 252, so a single step of 4 completes the first orbit and leaves its label
    // almost no width. The second orbit has the other 63 steps and keeps its label.
    set.start_ma = "FC";  // the first boundary comes after one step of 2 pixels
    set.end_orbit = "11";
    set.end_ma = "FC";
    set.samples = std::vector<std::uint8_t>(64, 40);
    play({wod_block(set)});
    extract_wod(wod_entry(set));
    repaint();
    // With no housekeeping block in the file the orbits stay at the set's own hexadecimal 10 and
    // 11, so the labels to look for are 16 and 17.
    EXPECT_EQ(text("16"), nullptr);
    EXPECT_NE(text("17"), nullptr);
}

TEST_F(graph_window_test, layouts_without_room_draw_only_the_background) {
    const hwnd window = open_graph(400, 349);
    plot_housekeeping(18, {100});  // one sample: no steps
    EXPECT_EQ(graph.step_count, 0);
    EXPECT_TRUE(drew_nothing());

    // Plots a drawable set first, so that the empty paints that follow come from the window size
    // and not from missing samples.
    plot(temperature_set(130, 140));
    EXPECT_FALSE(drew_nothing());
    set_client_size(window, 50, 349);  // narrower than the margin
    repaint();
    EXPECT_TRUE(drew_nothing());
    // The plot starts at 31 and leaves 349 - 281 = 68 pixels below it, so it needs more than 99
    // pixels of client height.
    set_client_size(window, 400, 90);  // no plot height
    repaint();
    EXPECT_TRUE(drew_nothing());
    EXPECT_TRUE(host.message_boxes.empty());
}

// The files and sizes of the command line's limits, chosen and sized as a
// user does: a window too small for a layout, or samples without steps, show
// the background alone, and the same samples in a window of room show the
// limits of their scale, which the size never changed.
TEST_F(graph_window_test, the_limits_stand_whatever_size_the_window_had) {
    constexpr unsigned PANEL = 34;
    const unsigned battery = wod_channels[1].channel;
    // With same_time set, all blocks carry 10:00:00, so the samples span no time. Otherwise block
    // i is stamped 10:i, which limits count to 60. The raws cycle from first_raw through the given
    // number of values.
    const auto minute_blocks = [](unsigned channel, int count, bool same_time, int first_raw,
                                  int raws) {
        std::vector<test_block> blocks;
        for (int i = 0; i < count; ++i) {
            blocks.push_back(housekeeping_block(17532, 10, same_time ? 0 : i, 0, 528, 0, channel,
                                                static_cast<std::uint8_t>(first_raw + i % raws)));
        }
        return blocks;
    };
    struct size_case {
        const char* what;
        std::vector<test_block> file;
        int list_position;  // rows 1 to 42 from 0
        bool auto_scale;
        int width, height;
        const char* y_high;  // the labels in a window of 400 x 349; none without steps
        const char* y_low;
    };
    const std::vector<test_block> thirty = minute_blocks(PANEL, 30, false, 120, 30);
    const std::vector<size_case> cases = {
        {"one block", minute_blocks(battery, 1, false, 150, 1), 0, true, 400, 349, nullptr,
         nullptr},
        {"one block, fixed", minute_blocks(battery, 1, false, 150, 1), 0, false, 400, 349, nullptr,
         nullptr},
        {"thirty samples", thirty, 18, true, 400, 349, "18.0", "-1.0"},
        {"thirty samples, 400 x 60", thirty, 18, true, 400, 60, "18.0", "-1.0"},
        {"thirty samples, 30 x 30", thirty, 18, true, 30, 30, "18.0", "-1.0"},
        {"thirty samples, 50 x 300", thirty, 18, true, 50, 300, "18.0", "-1.0"},
        {"thirty samples, fixed, 30 x 30", thirty, 18, false, 30, 30, "25.0", " 0.0"},
        {"equal time stamps", minute_blocks(PANEL, 30, true, 120, 30), 18, true, 400, 60, nullptr,
         nullptr},
        {"a span over 2^31 s",
         {housekeeping_block(0, 0, 0, 0, 528, 0, PANEL, 120),
          housekeeping_block(30000, 0, 0, 0, 528, 0, PANEL, 149)},
         18,
         true,
         400,
         60,
         nullptr,
         nullptr},
    };
    // Measures the frame from the present window and resizes once through the user action, so the
    // window goes through the same path as a resize by hand.
    const auto resize_client = [](hwnd window, int width, int height) {
        rect outer, client;
        get_window_rect(window, outer);
        get_client_rect(window, client);
        user::resize(window, width + outer.width() - client.width(),
                     height + outer.height() - client.height());
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.file);
        const hwnd window = open_graph(400, 349);
        resize_client(window, c.width, c.height);
        // The mode outlives the window, so it may still be set from the previous case. It is
        // toggled only when it differs from what this case wants.
        if (c.auto_scale != (graph.auto_scale == 1)) {
            user::choose_menu_item(window, CMD_AUTO_SCALE);
        }
        // The answer has to be queued before the menu choice, because the dialog runs modally
        // inside it. The list starts at row 1, so position 18 selects row 19.
        host.answer_next_modal([&](hwnd dialog) {
            user::select_entry(dialog, SELECT_GRAPH_LIST, c.list_position);
            user::click(dialog, IDOK);
        });
        user::choose_menu_item(window, CMD_LOAD);
        repaint();
        const bool fits = c.width == 400 && c.height == 349;
        EXPECT_EQ(drew_nothing(), !fits || c.y_high == nullptr) << "only the background";
        // Enlarges the window without loading again. Labels that appear now must come from limits
        // worked out while the window was too small to draw them.
        if (!fits) {
            resize_client(window, 400, 349);
            repaint();
        }
        if (c.y_high == nullptr) {
            EXPECT_TRUE(drew_nothing());
        } else {
            const rect margin = {graph.layout.margin_rect.left, graph.layout.margin_rect.top,
                                 graph.layout.margin_rect.right, graph.layout.margin_rect.bottom};
            EXPECT_EQ(texts_in(margin),
                      (std::vector<std::string>{wod_channels[c.list_position + 1].unit, c.y_high,
                                                c.y_low}));
        }
        EXPECT_TRUE(host.message_boxes.empty());
        // Closing drops the samples, so a case that should draw nothing cannot show those of the
        // one before.
        user::close(window);
    }
}

TEST_F(graph_window_test, resizing_repaints_with_the_new_layout) {
    const hwnd window = open_graph(400, 349);
    plot(temperature_set(130, 140));
    set_client_size(window, 600, 349);
    // Checked before the repaint, since the resize itself has to mark the window for painting.
    EXPECT_TRUE(find_window(window)->invalid);
    repaint();
    // The wider window raises the step from 3 to 5 pixels, so the axis of 100 steps is 500 long.
    EXPECT_EQ(graph.layout.pixels_per_step, 5);
    EXPECT_TRUE(drew({{graph.layout.plot_left, 281}, {graph.layout.plot_left + 500, 281}}));
}

TEST_F(graph_window_test, new_open_and_append_are_greyed_and_do_nothing) {
    const hwnd window = open_graph();
    plot(temperature_set(130, 140));
    for (int id : {CMD_NEW, CMD_OPEN, CMD_APPEND}) {
        EXPECT_FALSE(menu_item_enabled(window, id)) << id;
        user::choose_menu_item(window, id);
    }
    // Walks the ids by number, so the commands from CMD_SAVE to CMD_EXIT must stay consecutive and
    // all belong to this menu.
    for (int id = CMD_SAVE; id <= CMD_EXIT; ++id) {
        EXPECT_TRUE(menu_item_enabled(window, id)) << id;
    }
    host.pump();
    EXPECT_TRUE(is_window(window));
    EXPECT_EQ(graph.samples.size(), 100u);
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(graph_window_test, load_opens_the_select_graph_dialog_owned_by_the_window) {
    const hwnd window = open_graph();
    bool ran = false;
    host.answer_next_modal([&](hwnd dialog) {
        // Records that the dialog really opened; otherwise the checks in this answer would be
        // skipped without a failure.
        ran = true;
        EXPECT_EQ(find_window(dialog)->dialog_number, 20);
        EXPECT_EQ(get_owner(dialog), window);
        // The owner is disabled only while the modal dialog is up, so this has to be checked in
        // here; the check after the pump covers its release.
        EXPECT_FALSE(is_window_enabled(window));
        user::click(dialog, IDCANCEL);
    });
    user::choose_menu_item(window, CMD_LOAD);
    host.pump();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(is_window_enabled(window));
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(graph_window_test, closing_forgets_the_window_and_its_samples) {
    const hwnd window = open_graph();
    plot(temperature_set(130, 140));
    user::close(window);
    host.pump();
    EXPECT_EQ(windows.graph_window, 0);
    EXPECT_FALSE(is_window(window));
    EXPECT_TRUE(graph.samples.empty());
    EXPECT_EQ(graph.selected_row, NO_ROW);

    // The playback window's end button sends WM_CLOSE.
    const hwnd again = open_graph();
    plot(temperature_set(130, 140));
    // The message is sent, not posted, so the window is gone when the call returns and no pump is
    // needed before the checks.
    send_message(again, WM_CLOSE, 0, 0);
    EXPECT_EQ(windows.graph_window, 0);
    EXPECT_FALSE(is_window(again));
    EXPECT_TRUE(graph.samples.empty());
}

}  // namespace
