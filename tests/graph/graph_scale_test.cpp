// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's layout, vertical scale and pixel mapping.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graph/graph_scale.h"
#include "graph/wod_channels.h"

namespace {

constexpr graph_font SYSTEM_FONT{16, 0, 7};
const wod_channel& TEMPERATURE = wod_channels[19];
const wod_channel& SPIN = wod_channels[18];
const wod_channel& SUN_ANGLE = wod_channels[15];

graph_layout example_layout() {
    return compute_layout(400, 349, SYSTEM_FONT, 100);
}

TEST(graph_layout, example_client_of_400_by_349_with_100_steps) {
    const graph_layout g = example_layout();
    EXPECT_EQ(g.pixels_per_step, 3);
    EXPECT_EQ(g.plot_left, 83);
    EXPECT_EQ(g.axis_end, 383);
    EXPECT_EQ(g.plot_top, 31);
    EXPECT_EQ(g.plot_height, 250);
    EXPECT_EQ(g.title_rect, (graph_rect{0, 5, 400, 21}));
    EXPECT_EQ(g.caption_rect, (graph_rect{0, 323, 400, 339}));
    EXPECT_EQ(g.margin_rect, (graph_rect{5, 23, 78, 289}));
    EXPECT_EQ(g.ma_row, (graph_rect{83, 291, 383, 307}));
    EXPECT_EQ(g.orbit_row, (graph_rect{83, 307, 383, 323}));
    EXPECT_TRUE(layout_is_drawable(g, 100));
}

TEST(graph_layout, external_leading_enters_the_line_height) {
    const graph_layout g = compute_layout(400, 349, {12, 2, 6}, 100);
    EXPECT_EQ(g.title_rect, (graph_rect{0, 5, 400, 19}));
    EXPECT_EQ(g.plot_top, 29);
    EXPECT_EQ(g.caption_rect, (graph_rect{0, 329, 400, 339}));
    EXPECT_EQ(g.plot_height, 349 - 29 - 20 - 36 - 2);
    EXPECT_EQ(g.pixels_per_step, 3);  // (400 - 58) / 100
}

TEST(graph_layout, other_fonts_and_sizes_worked_out_by_hand) {
    struct layout_input {
        graph_font font;
        int width, height, steps;
    };
    struct layout_numbers {
        int pixels_per_step, plot_left, axis_end, plot_top, plot_height;
    };
    struct layout_rects {
        graph_rect title, caption, margin, ma_row, orbit_row;
    };
    struct layout_case {
        layout_input in;
        layout_numbers numbers;
        layout_rects rects;
    };
    const layout_case cases[] = {
        {{{13, 3, 8}, 640, 480, 256},
         {2, 101, 613, 31, 387},
         {{0, 5, 640, 21},
          {0, 460, 640, 470},
          {5, 23, 96, 426},
          {101, 428, 613, 444},
          {101, 444, 613, 460}}},
        // An odd line height: its half is truncated.
        {{{15, 2, 6}, 500, 300, 37},
         {11, 75, 482, 32, 201},
         {{0, 5, 500, 22},
          {0, 277, 500, 290},
          {5, 24, 70, 241},
          {75, 243, 482, 260},
          {75, 260, 482, 277}}},
    };
    for (const layout_case& c : cases) {
        const graph_layout g = compute_layout(c.in.width, c.in.height, c.in.font, c.in.steps);
        SCOPED_TRACE(c.in.width);
        EXPECT_EQ(g.pixels_per_step, c.numbers.pixels_per_step);
        EXPECT_EQ(g.plot_left, c.numbers.plot_left);
        EXPECT_EQ(g.axis_end, c.numbers.axis_end);
        EXPECT_EQ(g.plot_top, c.numbers.plot_top);
        EXPECT_EQ(g.plot_height, c.numbers.plot_height);
        EXPECT_EQ(g.title_rect, c.rects.title);
        EXPECT_EQ(g.caption_rect, c.rects.caption);
        EXPECT_EQ(g.margin_rect, c.rects.margin);
        EXPECT_EQ(g.ma_row, c.rects.ma_row);
        EXPECT_EQ(g.orbit_row, c.rects.orbit_row);
    }
}

TEST(graph_layout, layouts_that_cannot_place_points_are_not_drawn) {
    EXPECT_FALSE(layout_is_drawable(compute_layout(400, 349, SYSTEM_FONT, 0), 0));
    EXPECT_FALSE(layout_is_drawable(compute_layout(400, 349, SYSTEM_FONT, -3), -3));
    // Narrower than the margin, whether the steps come out negative or 0.
    EXPECT_FALSE(layout_is_drawable(compute_layout(50, 349, SYSTEM_FONT, 10), 10));
    EXPECT_FALSE(layout_is_drawable(compute_layout(60, 349, SYSTEM_FONT, 100), 100));
    // As wide as the margin, or less than END_GAP wider: the axis would end
    // on or past the window's last column.
    EXPECT_FALSE(layout_is_drawable(compute_layout(66, 349, SYSTEM_FONT, 100), 100));
    EXPECT_FALSE(layout_is_drawable(compute_layout(70, 349, SYSTEM_FONT, 1), 1));
    EXPECT_TRUE(layout_is_drawable(compute_layout(71, 349, SYSTEM_FONT, 100), 100));
    // Plot heights of 1 and 0.
    EXPECT_TRUE(layout_is_drawable(compute_layout(400, 100, SYSTEM_FONT, 10), 10));
    EXPECT_FALSE(layout_is_drawable(compute_layout(400, 99, SYSTEM_FONT, 10), 10));
    // More steps than pixels: spread across the plot.
    EXPECT_TRUE(layout_is_drawable(compute_layout(400, 349, SYSTEM_FONT, 1000), 1000));
}

TEST(graph_scale, automatic_limits_widen_the_extremes_to_whole_numbers) {
    const graph_layout g = example_layout();
    const graph_scale t = compute_y_scale(TEMPERATURE, true, 130, 140, g);
    EXPECT_EQ(t.y_low, 4.0f);
    EXPECT_EQ(t.y_high, 12.0f);
    EXPECT_EQ(t.base_y, 281);
    // Spin falls as the raw value rises: the limits are swapped.
    const graph_scale s = compute_y_scale(SPIN, true, 100, 110, g);
    EXPECT_EQ(s.y_low, 33.0f);
    EXPECT_EQ(s.y_high, 46.0f);
    EXPECT_FLOAT_EQ(s.units_per_pixel, 13.0f / 250.0f);
    // A low limit between 0 and 1 becomes 0.
    const graph_scale counts = compute_y_scale(wod_channels[16], true, 0, 100, g);
    EXPECT_EQ(counts.y_low, -2.0f);  // 0 - 1 - 1.02, truncated
    const graph_scale warm = compute_y_scale(TEMPERATURE, true, 121, 255, g);
    EXPECT_EQ(warm.y_low, 0.0f);  // 0.58 becomes 0 rather than -1.22
    EXPECT_EQ(warm.y_high, 80.0f);
}

struct automatic_case {
    std::uint16_t row;
    std::uint16_t raw_min, raw_max;
    float y_low, y_high;
    int base_y;
    // Raw values and the rows they are drawn at, on a plot from 31 to 281.
    std::vector<std::pair<std::uint16_t, int>> points;
};

// Worked out by hand from the conversions and the limit rules, in single
// precision, for the 250-pixel plot of the example layout.
TEST(graph_scale, automatic_limits_and_points_worked_out_by_hand) {
    const automatic_case cases[] = {
        // Battery 10.13 to 13.52 V: from 9 to 14, axis at the bottom.
        {1, 150, 180, 9.0f, 14.0f, 281, {{150, 175}, {165, 115}, {180, 56}}},
        // Transmit power falls as the raw value rises: 4.21 to 19.47 W.
        {6, 100, 200, 2.0f, 20.0f, 281, {{100, 39}, {150, 164}, {200, 251}}},
        // Receiver AGC of 0.033 to 0.049 dB: a low limit below 1 becomes 0.
        // Raw 71 (0 dB) lies between the extremes' raw values.
        {7, 60, 80, 0.0f, 1.0f, 281, {{60, 269}, {71, 281}, {80, 273}}},
        // Temperatures of -11.7 to 11.7 degrees: the zero line is the axis.
        {19, 100, 140, -12.0f, 12.0f, 156, {{100, 277}, {120, 156}, {140, 35}}},
        // Spin of -13.3 to 15.7 RPM: the zero line nearer the bottom.
        {18, 130, 160, -14.0f, 17.0f, 168, {{130, 42}, {146, 167}, {160, 275}}},
        {4, 50, 100, 819.0f, 2093.0f, 281, {{50, 276}, {75, 156}, {100, 37}}},
        // Panel current from its clamp at 0: the low limit goes below zero.
        {8, 0, 200, -9.0f, 907.0f, 278, {{0, 278}, {15, 278}, {100, 166}, {200, 33}}},
        {15, 10, 30, 10.0f, 33.0f, 281, {{10, 260}, {20, 142}, {30, 43}}},
        {16, 0, 255, -3.0f, 258.0f, 278, {{0, 278}, {128, 156}, {255, 34}}},
        // Temperatures of -2.9 to -1.2 degrees: the high limit truncates to
        // 0, and the zero line is the top of the plot.
        {19, 115, 118, -3.0f, 0.0f, 31, {{115, 274}, {118, 128}}},
    };
    const graph_layout g = example_layout();
    for (const automatic_case& c : cases) {
        const wod_channel& row = wod_channels[c.row];
        const graph_scale s = compute_y_scale(row, true, c.raw_min, c.raw_max, g);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s.y_low, c.y_low);
        EXPECT_EQ(s.y_high, c.y_high);
        EXPECT_EQ(s.base_y, c.base_y);
        for (const auto& [raw, y] : c.points) {
            EXPECT_EQ(value_to_pixel(row, raw, s), y) << "raw " << raw;
        }
    }
}

TEST(graph_scale, fixed_limits_of_every_row_worked_out_by_hand) {
    const graph_layout g = example_layout();
    // Spin at 60 RPM full scale: raw 100 (44.74) is 186 pixels up.
    const graph_scale spin = compute_y_scale(SPIN, false, 0, 0, g);
    EXPECT_EQ(spin.base_y, 281);
    EXPECT_EQ(value_to_pixel(SPIN, 100, spin), 281 - 186);
    // BCR current, 0 to 5000 mA: raw 100 (2062.95) is 103 pixels up.
    const graph_scale bcr = compute_y_scale(wod_channels[4], false, 0, 0, g);
    EXPECT_EQ(value_to_pixel(wod_channels[4], 100, bcr), 281 - 103);
    // "Sun Angle", -45 to 45: the zero line one pixel below the middle.
    const graph_scale sun = compute_y_scale(SUN_ANGLE, false, 0, 0, g);
    EXPECT_EQ(sun.base_y, 157);
    EXPECT_EQ(value_to_pixel(SUN_ANGLE, 64, sun), 157 - 141);
    for (std::uint16_t r = 1; r < WOD_CHANNEL_COUNT; ++r) {
        const graph_scale s = compute_y_scale(wod_channels[r], false, 0, 0, g);
        EXPECT_EQ(s.y_low, wod_channels[r].min) << r;
        EXPECT_EQ(s.y_high, wod_channels[r].max) << r;
    }
}

TEST(graph_scale, fixed_limits_come_from_the_row) {
    const graph_layout g = example_layout();
    const graph_scale t = compute_y_scale(TEMPERATURE, false, 130, 140, g);
    EXPECT_EQ(t.y_low, 0.0f);
    EXPECT_EQ(t.y_high, 25.0f);
    EXPECT_EQ(t.base_y, g.plot_top + g.plot_height);
    // Raw 137 is about 9.94 degrees: 99 pixels above the axis.
    EXPECT_EQ(value_to_pixel(TEMPERATURE, 137, t), t.base_y - 99);

    const graph_scale sun = compute_y_scale(SUN_ANGLE, false, 0, 255, g);
    EXPECT_EQ(sun.y_low, -45.0f);
    EXPECT_EQ(sun.y_high, 45.0f);
    EXPECT_NEAR(sun.base_y, g.plot_top + g.plot_height / 2, 1);  // the zero line
    EXPECT_EQ(value_to_pixel(SUN_ANGLE, 0, sun), sun.base_y);
    EXPECT_LT(value_to_pixel(SUN_ANGLE, 128, sun), sun.base_y - 160);
}

TEST(graph_scale, a_zero_line_at_the_top_or_bottom_of_the_plot) {
    const graph_layout g = example_layout();
    const wod_channel below{1, "Below", "x", 0, -10, conv_counts};
    const graph_scale top = compute_y_scale(below, false, 0, 0, g);
    EXPECT_EQ(top.base_y, g.plot_top);
    EXPECT_EQ(value_to_pixel(below, 0, top), g.plot_top);
    // A zero line nearer the top than the bottom.
    const wod_channel mostly_up{1, "Up", "x", 75, -50, conv_counts};
    const graph_scale up = compute_y_scale(mostly_up, false, 0, 0, g);
    EXPECT_EQ(up.base_y, g.plot_top + 150);
    EXPECT_EQ(value_to_pixel(mostly_up, 10, up), g.plot_top + 130);
}

TEST(graph_scale, both_limits_below_zero_put_the_high_one_at_the_top) {
    const graph_layout g = example_layout();
    // Temperatures of -70 to -64 degrees.
    const graph_scale s = compute_y_scale(TEMPERATURE, true, 0, 10, g);
    ASSERT_LT(s.y_high, 0.0f);
    EXPECT_EQ(s.y_high, -61.0f);
    EXPECT_EQ(s.y_low, -72.0f);
    EXPECT_FLOAT_EQ(s.units_per_pixel, 11.0f / 250.0f);
    const wod_channel negated{1,  "Neg", "x",
                              -5, -130,  [](std::int16_t r) { return static_cast<float>(-r); }};
    const graph_scale n = compute_y_scale(negated, false, 0, 0, g);
    EXPECT_EQ(value_to_pixel(negated, 5, n), g.plot_top);
    EXPECT_EQ(value_to_pixel(negated, 130, n), g.plot_top + g.plot_height);
    int previous = g.plot_top - 1;
    for (int raw = 10; raw >= 0; --raw) {
        const int y = value_to_pixel(TEMPERATURE, static_cast<std::uint16_t>(raw), s);
        EXPECT_GE(y, g.plot_top) << raw;
        EXPECT_LE(y, g.plot_top + g.plot_height) << raw;
        EXPECT_GT(y, previous) << raw;  // colder is lower
        previous = y;
    }
}

TEST(graph_scale, limits_spanning_nothing_give_no_scale) {
    const wod_channel flat{1, "Flat", "x", 0, 0, conv_counts};
    EXPECT_EQ(compute_y_scale(flat, false, 0, 0, example_layout()).units_per_pixel, 0.0f);
}

TEST(graph_pixels, samples_are_placed_by_whole_steps_from_the_origin) {
    const graph_layout g = example_layout();
    EXPECT_EQ(x_to_pixel(0, 0, 1, g), 83);
    EXPECT_EQ(x_to_pixel(10, 0, 1, g), 113);
    EXPECT_EQ(x_to_pixel(100, 0, 1, g), 383);
    // Housekeeping: seconds in steps of 60, truncating.
    EXPECT_EQ(x_to_pixel(1000 + 179, 1000, 60, g), 89);
    // More steps than pixels: 334 pixels for 1,000 steps.
    const graph_layout spread = compute_layout(400, 349, SYSTEM_FONT, 1000);
    EXPECT_EQ(spread.plot_left, 66);
    // Spread over the width less END_GAP: the last sample stays inside.
    EXPECT_EQ(spread.axis_end, 395);
    EXPECT_EQ(x_to_pixel(0, 0, 1, spread), 66);
    EXPECT_EQ(x_to_pixel(500, 0, 1, spread), 66 + 164);
    EXPECT_EQ(x_to_pixel(1000, 0, 1, spread), 395);
    // Time stamps past 2^31 still count from the origin.
    EXPECT_EQ(x_to_pixel(static_cast<std::int32_t>(0x80000010u),
                         static_cast<std::int32_t>(0x7FFFFFF0u), 16, g),
              83 + 2 * 3);
}

// Every width from END_GAP past the margin to 700 pixels against every step
// count up to three times the plot's columns, whole steps and spread ones:
// the first and the last sample lie on the axis's ends, the axis and the end
// label's row end END_GAP short of the right edge or more, and no sample
// lies outside.
TEST(graph_pixels, the_last_sample_and_the_end_label_stay_inside_at_every_width) {
    for (int width = 66 + END_GAP; width <= 700; ++width) {
        for (std::int32_t steps = 1; steps <= 3 * (width - 66) + 3; ++steps) {
            const graph_layout g = compute_layout(width, 349, SYSTEM_FONT, steps);
            ASSERT_TRUE(layout_is_drawable(g, steps));
            const std::int16_t first = x_to_pixel(0, 0, 1, g);
            const std::int16_t last = x_to_pixel(steps, 0, 1, g);
            const std::int16_t middle = x_to_pixel(steps / 2, 0, 1, g);
            ASSERT_EQ(first, g.plot_left) << width << " " << steps;
            ASSERT_EQ(last, g.axis_end) << width << " " << steps;
            ASSERT_LE(g.axis_end, width - END_GAP) << width << " " << steps;
            ASSERT_LE(g.ma_row.right, width - END_GAP) << width << " " << steps;
            ASSERT_GE(middle, first) << width << " " << steps;
            ASSERT_LE(middle, last) << width << " " << steps;
        }
    }
}

}  // namespace

namespace {

// The curve's walk over x gives x_to_pixel's answer for every sample, in
// spread and whole-step layouts, with steps of one second and of many.
TEST(graph_pixels, walking_a_curve_gives_x_to_pixel_for_every_sample) {
    struct walk_case {
        int width;
        std::int32_t steps, x_step, origin;
    };
    const walk_case cases[] = {
        {400, 1000, 1, 0},  {400, 100, 1, 0},    {1200, 65535, 7, 1767225600},
        {333, 334, 60, -5}, {70, 40000, 3, 100}, {400, 65536, 1, 2147483000},
    };
    for (const walk_case& c : cases) {
        const graph_layout g = compute_layout(c.width, 349, SYSTEM_FONT, c.steps);
        x_pixels walk(c.origin, c.x_step, g);
        for (std::int64_t i = 0; i <= static_cast<std::int64_t>(c.steps) * c.x_step;
             i += 1 + i % 5) {
            const auto x = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.origin) +
                                                     static_cast<std::uint32_t>(i));
            ASSERT_EQ(walk(x), x_to_pixel(x, c.origin, c.x_step, g)) << c.width << " " << i;
        }
    }
}

}  // namespace
