// The graph's layout, vertical scale and pixel mapping.
#include <gtest/gtest.h>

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

TEST(graph_layout, layouts_that_cannot_place_points_are_not_drawn) {
    EXPECT_FALSE(layout_is_drawable(compute_layout(400, 349, SYSTEM_FONT, 0), 0));
    EXPECT_FALSE(layout_is_drawable(compute_layout(400, 349, SYSTEM_FONT, -3), -3));
    // Narrower than the margin, whether the steps come out negative or 0.
    EXPECT_FALSE(layout_is_drawable(compute_layout(50, 349, SYSTEM_FONT, 10), 10));
    EXPECT_FALSE(layout_is_drawable(compute_layout(60, 349, SYSTEM_FONT, 100), 100));
    EXPECT_TRUE(layout_is_drawable(compute_layout(66, 349, SYSTEM_FONT, 100), 100));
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
    EXPECT_EQ(spread.axis_end, 400);
    EXPECT_EQ(x_to_pixel(0, 0, 1, spread), 66);
    EXPECT_EQ(x_to_pixel(500, 0, 1, spread), 66 + 167);
    EXPECT_EQ(x_to_pixel(1000, 0, 1, spread), 400);
    // Time stamps past 2^31 still count from the origin.
    EXPECT_EQ(x_to_pixel(static_cast<std::int32_t>(0x80000010u),
                         static_cast<std::int32_t>(0x7FFFFFF0u), 16, g),
              83 + 2 * 3);
}

}  // namespace
