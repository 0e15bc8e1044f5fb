// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_scale.h"

#include <algorithm>
#include <cmath>

namespace {

std::int16_t to16(long value) {
    return static_cast<std::int16_t>(value);
}

// Truncation toward zero to a 16-bit integer, as the scale arithmetic does;
// values far out of range are held at the 32-bit limits first so that the
// conversion is always defined.
std::int16_t trunc16(double value) {
    if (!(value > -2147483648.0)) {
        value = -2147483648.0;
    } else if (value > 2147483647.0) {
        value = 2147483647.0;
    }
    return static_cast<std::int16_t>(static_cast<std::int32_t>(value));
}

// Truncation toward zero of a pixel distance, held within a range that no
// client area reaches, so that a far-off value never wraps onto the plot.
int trunc_pixels(double value) {
    constexpr double LIMIT = 1 << 20;
    if (!(value > -LIMIT)) {
        return -static_cast<int>(LIMIT);
    }
    if (value > LIMIT) {
        return static_cast<int>(LIMIT);
    }
    return static_cast<int>(value);
}

graph_rect make_rect(int left, int top, int right, int bottom) {
    return {to16(left), to16(top), to16(right), to16(bottom)};
}

// The automatic limits: the converted extremes, widened by one unit and by a
// hundredth of their size, then made whole.
void automatic_limits(const wod_channel& row, std::uint16_t raw_min, std::uint16_t raw_max,
                      float& y_low, float& y_high) {
    y_low = row.convert(static_cast<std::int16_t>(raw_min));
    y_high = row.convert(static_cast<std::int16_t>(raw_max));
    // Spin and transmitter power fall as the raw value rises.
    if (y_high < y_low) {
        const float t = y_low;
        y_low = y_high;
        y_high = t;
    }
    if (y_low > 0.0f && y_low < 1.0f) {
        y_low = 0.0f;
    } else {
        y_low -= 1.0f;
    }
    y_high += 1.0f;
    const float m = static_cast<float>((std::fabs(y_low) + std::fabs(y_high)) / 100.0);
    y_high = trunc16(y_high + m);
    if (y_low <= 0.0f) {
        y_low = trunc16(y_low - m);
    } else if (y_low <= m) {
        y_low = 0.0f;
    } else {
        y_low = trunc16(y_low - m);
    }
}

}  // namespace

graph_layout compute_layout(int width, int height, const graph_font& font,
                            std::int32_t step_count) {
    const int line = font.height + font.external_leading;
    graph_layout g;
    g.title_rect = make_rect(0, 5, width, line + 5);
    g.caption_rect =
        make_rect(0, height - 10 - font.height + font.external_leading, width, height - 10);
    const int margin_edge = 8 * font.average_width + 5;
    const int left = margin_edge + 5;
    g.plot_width = to16(width - left);
    g.step_count = step_count;
    if (step_count > 0) {
        int span = g.plot_width;
        int per_step = span / step_count;
        int room = span - step_count * per_step;
        // Centred whole steps that would end closer to the right edge than
        // END_GAP (the last sample on or past the client's last column, the
        // end label flush against it) are laid out in the narrower width.
        if (per_step >= 1 && room - room / 2 < END_GAP) {
            span = std::max(0, g.plot_width - END_GAP);
            per_step = span / step_count;
            room = span - step_count * per_step;
        }
        g.pixels_per_step = to16(per_step);
        // Spread steps fill the width, so only whole steps leave room to centre.
        g.plot_left = to16((per_step >= 1 ? room / 2 : 0) + left);
    }
    if (g.pixels_per_step >= 1 || step_count <= 0) {
        g.axis_end = to16(g.plot_left + step_count * g.pixels_per_step);
    } else {
        // The steps spread across the plot, END_GAP short of the right edge.
        g.axis_end = to16(g.plot_left + std::max(0, g.plot_width - END_GAP));
    }
    g.plot_top = to16(line + 15);
    g.plot_height = to16(height - g.plot_top - 20 - 3 * font.height - font.external_leading);
    g.margin_rect =
        make_rect(5, g.plot_top - line / 2, g.plot_left - 5, g.plot_top + g.plot_height + line / 2);
    const int ma_top = g.caption_rect.top - 2 * line;
    g.ma_row = make_rect(g.plot_left, ma_top, g.axis_end, ma_top + line);
    g.orbit_row = make_rect(g.plot_left, ma_top + line, g.axis_end, ma_top + 2 * line);
    return g;
}

bool layout_is_drawable(const graph_layout& layout, std::int32_t step_count) {
    return step_count > 0 && layout.plot_width >= END_GAP && layout.plot_height > 0;
}

graph_limits compute_limits(const wod_channel& row, bool auto_scale, std::uint16_t raw_min,
                            std::uint16_t raw_max) {
    graph_limits limits;
    if (auto_scale) {
        automatic_limits(row, raw_min, raw_max, limits.y_low, limits.y_high);
    } else {
        limits.y_low = row.min;
        limits.y_high = row.max;
    }
    return limits;
}

graph_scale compute_y_scale(const wod_channel& row, bool auto_scale, std::uint16_t raw_min,
                            std::uint16_t raw_max, const graph_layout& layout) {
    graph_scale s;
    const graph_limits limits = compute_limits(row, auto_scale, raw_min, raw_max);
    s.y_low = limits.y_low;
    s.y_high = limits.y_high;
    // Both limits below zero: measured down from y_high at the top.
    s.from_high = s.y_high < 0.0f;
    float span;
    if (s.from_high) {
        span = s.y_high - s.y_low;
    } else if (s.y_low < 0.0f) {
        span = std::fabs(s.y_low) + std::fabs(s.y_high);
    } else {
        span = s.y_high - s.y_low;
    }
    s.units_per_pixel = layout.plot_height > 0 ? span / layout.plot_height : 0.0f;
    if (s.units_per_pixel == 0.0f) {
        s.base_y = layout.plot_top;
        return s;
    }
    if (s.y_low < 0.0f && s.y_high > 0.0f) {
        // The axis is the zero line.
        if (std::fabs(s.y_high) > std::fabs(s.y_low)) {
            s.base_y = to16(layout.plot_top + trunc16(s.y_high / s.units_per_pixel));
        } else {
            s.base_y = to16(layout.plot_top + layout.plot_height -
                            trunc16(std::fabs(s.y_low) / s.units_per_pixel));
        }
    } else if (s.y_low >= 0.0f && s.y_high > 0.0f) {
        s.base_y = to16(layout.plot_top + layout.plot_height);
    } else {
        // y_high at zero (the zero line is the top) or below it.
        s.base_y = layout.plot_top;
    }
    return s;
}

std::int16_t x_to_pixel(std::int32_t x, std::int32_t x_origin, std::int32_t x_step,
                        const graph_layout& layout) {
    // The difference wraps as the 32-bit time stamps do; so does the product.
    const auto distance = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) -
                                                    static_cast<std::uint32_t>(x_origin));
    const std::int32_t steps = x_step != 0 ? distance / x_step : 0;
    if (layout.pixels_per_step < 1 && layout.step_count > 0) {
        // More steps than pixels: the axis length over step_count pixels each.
        const std::int64_t offset = static_cast<std::int64_t>(steps) *
                                    (layout.axis_end - layout.plot_left) / layout.step_count;
        return to16(static_cast<long>(layout.plot_left + offset));
    }
    const std::uint32_t offset =
        static_cast<std::uint32_t>(steps) * static_cast<std::uint32_t>(layout.pixels_per_step);
    return to16(static_cast<long>(layout.plot_left + offset));
}

std::int16_t x_pixels::next_pixel(std::int32_t x, std::int32_t distance) {
    pixel_ = x_to_pixel(x, origin_, step_, layout_);
    from_ = until_ = 0;  // nothing cached
    const std::int64_t width = layout_.axis_end - layout_.plot_left;
    const std::int64_t steps_count = layout_.step_count;
    if (steps_count <= 0 || step_ <= 0 || distance < 0) {
        return pixel_;
    }
    const std::int64_t steps = distance / step_;
    if (layout_.pixels_per_step >= 1) {
        // Whole steps: the distances of this one step give this pixel.
        from_ = steps * step_;
        until_ = from_ + step_;
    } else if (width > 0) {
        // Steps s give the same pixel as long as s * width / steps_count
        // does: from ceil(p * steps_count / width) up to that of p + 1.
        const std::int64_t p = steps * width / steps_count;
        from_ = (p * steps_count + width - 1) / width * step_;
        until_ = ((p + 1) * steps_count + width - 1) / width * step_;
    }
    return pixel_;
}

int value_to_pixel(const wod_channel& row, std::uint16_t raw, const graph_scale& scale) {
    const float v = row.convert(static_cast<std::int16_t>(raw));
    if (scale.from_high) {
        return scale.base_y + trunc_pixels((scale.y_high - v) / scale.units_per_pixel);
    }
    if (v >= 0.0f && scale.y_low >= 0.0f) {
        return scale.base_y - trunc_pixels((v - scale.y_low) / scale.units_per_pixel);
    }
    return scale.base_y - trunc_pixels(v / scale.units_per_pixel);
}
