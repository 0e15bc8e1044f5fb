// SPDX-License-Identifier: GPL-3.0-or-later
// Plots that stay readable: files and window sizes that once collapsed the
// curve onto one vertical line, wrapped the step count, spilled the curve out
// of the plot, ran orbit labels together, plotted nothing for a listed WOD set
// or labelled an end that was not drawn. Each row is chosen through the
// select-graph dialog and painted on the recording surface, and every picture
// is checked for the same things a reader needs.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "graph/graph_clip.h"
#include "graph/graph_scale.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "graph/select_graph_dialog.h"
#include "graph/wod_channels.h"
#include "graph_test_support.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/window.h"

namespace {

using line = recording_surface::line;

// Housekeeping blocks of one channel at the given seconds from midnight of
// day 100; the orbit steps up every `per_orbit` blocks from `orbit`.
std::vector<test_block> housekeeping_at(const std::vector<int>& seconds, unsigned channel,
                                        const std::function<std::uint8_t(int)>& raw,
                                        std::uint16_t orbit = 9, int per_orbit = 1 << 30) {
    std::vector<test_block> blocks;
    for (int i = 0; i < static_cast<int>(seconds.size()); ++i) {
        const int s = seconds[i];
        const int day = 100 + s / 86400;
        const int in_day = s % 86400;
        blocks.push_back(housekeeping_block(static_cast<std::uint16_t>(day), in_day / 3600,
                                            in_day / 60 % 60, in_day % 60,
                                            static_cast<std::uint16_t>(orbit + i / per_orbit),
                                            static_cast<std::uint8_t>(i % 256), channel, raw(i)));
    }
    return blocks;
}

std::vector<int> minutes(int count, int first = 0) {
    std::vector<int> s;
    for (int i = 0; i < count; ++i) {
        s.push_back(first + 60 * i);
    }
    return s;
}

std::uint8_t wave(int i) {
    return static_cast<std::uint8_t>(100 + (i * 7) % 40);
}

wod_set wod_of(const char* channel_field, const char* label, int samples, const char* end_orbit,
               const char* end_ma) {
    wod_set set;
    set.channel_field = channel_field;
    set.label = label;
    set.interval = "  1";
    set.start_orbit = "10";
    set.start_ma = "00";
    set.end_orbit = end_orbit;
    set.end_ma = end_ma;
    for (int i = 0; i < samples; ++i) {
        set.samples.push_back(wave(i));
    }
    return set;
}

struct plot_case {
    const char* what;
    std::vector<test_block> file;
    int list_position;  // in the select-graph list: rows 1 to 42, then the WOD sets
    int width, height;
    bool auto_scale = true;
    int digit_width = 7;           // the drawn width of a digit; the font's average is 7
    std::int32_t step_count = -1;  // expected, when not -1
    const char* end_ma = nullptr;  // the right-hand MA label, when given
};

std::vector<plot_case> cases() {
    std::vector<plot_case> c;
    const unsigned battery = wod_channels[1].channel;
    // Pixels per step truncated to 0: every point on plot_left.
    c.push_back({"1,000 housekeeping blocks in a 560-pixel window",
                 housekeeping_at(minutes(1000), battery, wave), 0, 560, 349, true, 7, 999});
    c.push_back({"a 256-sample WOD set in a 250-pixel window",
                 {wod_block(wod_of(" 034", "26/12/22 1030", 256, "11", "00"))},
                 42,
                 250,
                 349,
                 true,
                 7,
                 256});
    std::vector<int> gap = minutes(100);
    gap.insert(gap.begin() + 1, 1);
    c.push_back({"one 1-second gap among minute steps", housekeeping_at(gap, battery, wave), 0, 400,
                 349, true, 7, 5940});
    // The 16-bit count came out as 0 (a collapsed plot) and negative (blank).
    c.push_back({"a span of 65,536 steps", housekeeping_at({0, 1, 65536}, battery, wave), 0, 400,
                 349, true, 7, 65536});
    c.push_back({"a span of 40,000 steps", housekeeping_at({0, 1, 40000}, battery, wave), 0, 400,
                 349, true, 7, 40000});
    // Fixed scales: the curve ran below the plot and off the window.
    c.push_back({"negative spin on the fixed scale",
                 housekeeping_at(minutes(60), wod_channels[18].channel,
                                 [](int i) { return static_cast<std::uint8_t>(100 + i); }),
                 17, 400, 349, false});
    c.push_back({"Sun Angle up to 60 degrees on the fixed scale of 45",
                 housekeeping_at(minutes(60), wod_channels[15].channel,
                                 [](int i) { return static_cast<std::uint8_t>(i * 5 % 64); }),
                 14, 400, 349, false});
    // Digits wider than the average: "4321432243234324..." before.
    c.push_back({"four-digit orbits every 10 blocks in digits 9 pixels wide",
                 housekeeping_at(minutes(100), battery, wave, 4321, 10), 0, 400, 349, true, 9});
    c.push_back({"a WOD set with a label of 5 characters",
                 {wod_block(wod_of(" 034", std::string("SHORT\0\0\0\0\0\0\0\0", 13).c_str(), 64,
                                   "10", "40"))},
                 42,
                 400,
                 349});
    c.push_back(
        {"a WOD set with a channel field of 2 characters",
         {wod_block(wod_of(std::string("28\0\0", 4).c_str(), "26/12/22 1030", 64, "10", "40"))},
         42,
         400,
         349});
    // 512 steps announced, 391 kept: the end label gave the header's MA 0.
    c.push_back({"a WOD set cut to 391 samples",
                 {wod_block(wod_of(" 034", "26/12/22 1030", 391, "12", "00"))},
                 42,
                 600,
                 349,
                 true,
                 7,
                 391,
                 "134"});
    return c;
}

class graph_readable_test : public graph_test {
protected:
    void plot(const plot_case& c) {
        play(c.file);
        const hwnd window = open_graph(c.width, c.height);
        graph.auto_scale = c.auto_scale ? 1 : 0;
        host.answer_next_modal([&](hwnd dialog) {
            user::select_entry(dialog, SELECT_GRAPH_LIST, c.list_position);
            user::click(dialog, IDOK);
        });
        user::choose_menu_item(window, CMD_LOAD);
        host.surface.measure = [&c](const std::string& text) {
            return static_cast<int>(text.size()) * c.digit_width;
        };
        repaint();
    }
};

bool is_boundary(const line& l, const graph_layout& g) {
    return l.from.x == l.to.x && l.from.y == g.plot_top && l.to.y == g.orbit_row.top;
}

// What every plot must show: a curve spread along the axis and kept inside
// the plot, both mean anomaly labels apart, and orbit labels that fit.
void expect_readable(const plot_case& c, const recording_surface& s) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(graph.selected_row, NO_ROW) << "nothing plotted";
    const graph_layout& g = graph.layout;
    ASSERT_GE(s.lines.size(), 3u);
    EXPECT_GE(g.axis_end - g.plot_left, g.plot_width * 2 / 3) << "the axis collapsed";
    std::set<int> xs;
    for (std::size_t i = 2; i < s.lines.size(); ++i) {
        const line& l = s.lines[i];
        if (is_boundary(l, g)) {
            continue;
        }
        for (const point& p : {l.from, l.to}) {
            EXPECT_GE(p.x, g.plot_left);
            EXPECT_LE(p.x, g.axis_end);
            // In the plot, or on the mark of a stretch cut off beyond its edge.
            const int bottom = g.plot_top + g.plot_height;
            const bool on_mark = p.y == g.plot_top - CLIP_MARK_GAP || p.y == bottom + CLIP_MARK_GAP;
            EXPECT_TRUE(on_mark || p.y >= g.plot_top) << "above the plot: " << p.y;
            EXPECT_TRUE(on_mark || p.y <= bottom) << "below the plot: " << p.y;
            xs.insert(p.x);
        }
    }
    EXPECT_GE(*xs.rbegin() - *xs.begin(), (g.axis_end - g.plot_left) * 2 / 3)
        << "the curve collapsed";
    int ma_text_width = 0;
    int previous_right = g.plot_left;
    for (const auto& t : s.texts) {
        const rect& r = t.area;
        if (r.top == g.ma_row.top && r.bottom == g.ma_row.bottom) {
            ma_text_width += s.text_width(t.value);
        } else if (r.top == g.orbit_row.top && r.bottom == g.orbit_row.bottom) {
            EXPECT_LT(s.text_width(t.value), r.right - r.left) << "orbit " << t.value;
            EXPECT_GE(r.left, previous_right);
            previous_right = r.right;
        }
    }
    EXPECT_LT(ma_text_width, g.ma_row.right - g.ma_row.left) << "the MA labels overprint";
}

TEST_F(graph_readable_test, no_plot_collapses_wraps_spills_or_overprints) {
    for (const plot_case& c : cases()) {
        plot(c);
        expect_readable(c, host.surface);
        if (c.step_count >= 0) {
            EXPECT_EQ(graph.step_count, c.step_count) << c.what;
        }
        if (c.end_ma != nullptr) {
            ASSERT_GE(host.surface.texts.size(), 7u);
            EXPECT_EQ(host.surface.texts[6].value, c.end_ma) << c.what;
        }
        user::close(windows.graph_window);
    }
}

TEST_F(graph_readable_test, the_last_sample_and_the_end_label_stay_inside_the_window) {
    // 334 steps in 334 pixels would end on column 400, past the window:
    // they are spread short of the edge instead, like 335 steps.
    for (const int blocks : {100, 335, 336, 2000}) {
        plot({"steps", housekeeping_at(minutes(blocks), 4, wave), 0, 400, 349});
        SCOPED_TRACE(blocks);
        const graph_layout& g = graph.layout;
        EXPECT_LE(g.axis_end, 400 - END_GAP);
        ASSERT_GT(host.surface.lines.size(), 3u);
        EXPECT_EQ(host.surface.lines.back().to.x, g.axis_end) << "the last sample";
        EXPECT_LE(g.ma_row.right, 400 - END_GAP) << "the end label's row";
        user::close(windows.graph_window);
    }
    // Whole steps with room to spare keep the centred layout.
    plot({"whole steps", housekeeping_at(minutes(101), 4, wave), 0, 400, 349});
    EXPECT_EQ(graph.layout.pixels_per_step, 3);
    EXPECT_EQ(graph.layout.plot_left, 83);
    EXPECT_EQ(graph.layout.axis_end, 383);
}

}  // namespace
