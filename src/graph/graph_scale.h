// SPDX-License-Identifier: GPL-3.0-or-later
// The graph's geometry: the layout of the client area, the vertical scale and
// the mapping of samples to pixels. Pure functions of their arguments, so the
// paint and the tests share them. Pixel values are 16-bit, as computed.
#pragma once

#include <cstdint>

#include "graph/graph_state.h"
#include "graph/wod_channels.h"

struct graph_font {
    int height = 16;           // H
    int external_leading = 0;  // L
    int average_width = 7;     // W
};

// The pixels the axis keeps clear of the client's right edge, so that the
// last sample and the end label stay inside the window.
inline constexpr int END_GAP = 5;

// The layout for a client area of width x height and a number of steps.
// pixels_per_step and plot_left are meaningful only for step_count > 0. While
// every step gets a whole pixel or more, the plot is centred in whole steps;
// with more steps than pixels they are spread across the width. Either way
// the axis ends at least END_GAP pixels short of the right edge.
graph_layout compute_layout(int width, int height, const graph_font& font, std::int32_t step_count);
// True when the layout can place points: steps to span, a client at least
// END_GAP wider than the margin (so that no step is negative and the axis
// ends inside the window) and a plot of some height. Otherwise only the
// background is drawn.
bool layout_is_drawable(const graph_layout& layout, std::int32_t step_count);

struct graph_limits {
    float y_low = 0.0f;
    float y_high = 0.0f;
};
// The vertical limits, from the samples' raw extremes and the channel's row
// alone: automatic, or the row's fixed limits. No layout enters them, so a
// picture too small to draw in still has them.
graph_limits compute_limits(const wod_channel& row, bool auto_scale, std::uint16_t raw_min,
                            std::uint16_t raw_max);
// The vertical scale: the limits above, placed on the layout's plot.
// units_per_pixel is 0 when the limits span nothing.
graph_scale compute_y_scale(const wod_channel& row, bool auto_scale, std::uint16_t raw_min,
                            std::uint16_t raw_max, const graph_layout& layout);

std::int16_t x_to_pixel(std::int32_t x, std::int32_t x_origin, std::int32_t x_step,
                        const graph_layout& layout);
// x_to_pixel for the samples of a curve in their order: every distance that
// gives the same pixel as the last (within one step, or while steps are
// spread, up to the next pixel's first step) is answered without dividing, so
// a long curve costs a division per step or pixel column rather than per
// sample. The answers are x_to_pixel's.
class x_pixels {
public:
    x_pixels(std::int32_t x_origin, std::int32_t x_step, const graph_layout& layout)
        : origin_(x_origin), step_(x_step), layout_(layout) {}
    // Inline: a long curve asks once a sample, mostly within the same pixel.
    std::int16_t operator()(std::int32_t x) {
        const auto distance = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) -
                                                        static_cast<std::uint32_t>(origin_));
        return distance >= from_ && distance < until_ ? pixel_ : next_pixel(x, distance);
    }
    // The values of x that fall in the pixel given last: those whose
    // distance from the origin (as operator() takes it) is in [from, until).
    struct pixel_span {
        std::int32_t origin;
        std::int64_t from, until;
        bool holds(std::int32_t x) const {
            const auto distance = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) -
                                                            static_cast<std::uint32_t>(origin));
            return distance >= from && distance < until;
        }
    };
    pixel_span last_pixel() const { return {origin_, from_, until_}; }

private:
    std::int16_t next_pixel(std::int32_t x, std::int32_t distance);

    std::int32_t origin_, step_;
    const graph_layout& layout_;
    std::int64_t from_ = 0, until_ = 0;  // the distances that give pixel_
    std::int16_t pixel_ = 0;
};

// The pixel row of a raw value. It may lie outside the plot (a fixed scale, or a
// conversion that is not monotonic); the paint clips the curve to the plot.
int value_to_pixel(const wod_channel& row, std::uint16_t raw, const graph_scale& scale);
