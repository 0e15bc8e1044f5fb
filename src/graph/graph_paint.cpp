// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the graph state on the window's paint surface. A window with no row
// selected, or whose layout cannot place points, shows only its background.
#include "graph/graph_paint.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "common/bwcc.h"
#include "graph/column_pen.h"
#include "graph/column_scan.h"
#include "graph/extraction.h"
#include "graph/graph_clip.h"
#include "graph/graph_scale.h"
#include "graph/graph_state.h"
#include "graph/wod_channels.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "recording/recording_state.h"

namespace {

rect to_rect(const graph_rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

std::string format_number(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string format_int(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void draw_frame(paint_surface& surface, const wod_channel& row) {
    const graph_layout& g = graph.layout;
    const graph_scale& s = graph.scale;
    surface.move_to(g.plot_left, s.base_y);
    surface.line_to(g.axis_end, s.base_y);
    surface.move_to(g.plot_left, g.plot_top);
    surface.line_to(g.plot_left, g.plot_top + g.plot_height);
    surface.draw_text(row.name, to_rect(g.title_rect), DT_CENTER | DT_TOP);
    surface.draw_text(row.unit, to_rect(g.margin_rect), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    surface.draw_text("Orbit / MA", to_rect(g.caption_rect), DT_CENTER | DT_TOP);
    surface.draw_text(format_number("%4.1f", s.y_high), to_rect(g.margin_rect),
                      DT_SINGLELINE | DT_RIGHT | DT_TOP);
    surface.draw_text(format_number("%4.1f", s.y_low), to_rect(g.margin_rect),
                      DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    surface.draw_text(format_int(graph.start_ma), to_rect(g.ma_row), DT_SINGLELINE | DT_LEFT);
    surface.draw_text(format_int(graph.end_ma), to_rect(g.ma_row), DT_SINGLELINE | DT_RIGHT);
}

// An orbit label, drawn only where its text, as wide as the font draws it,
// fits between left and right.
void draw_orbit_label(paint_surface& surface, int counter, int left, int right) {
    const std::string text = format_int(counter);
    if (surface.text_width(text) < right - left) {
        const graph_rect& row = graph.layout.orbit_row;
        surface.draw_text(text, rect{left, row.top, right, row.bottom}, DT_SINGLELINE | DT_CENTER);
    }
}

// The pixel row of every raw byte, worked out once a paint instead of once
// a sample; a value beyond a byte is worked out when met.
class pixel_rows {
public:
    pixel_rows(const wod_channel& row, const graph_scale& scale) : row_(row), scale_(scale) {
        for (int raw = 0; raw < 256; ++raw) {
            rows_[raw] = value_to_pixel(row, static_cast<std::uint16_t>(raw), scale);
            falling_ = falling_ && (raw == 0 || rows_[raw] <= rows_[raw - 1]);
            rising_ = rising_ && (raw == 0 || rows_[raw] >= rows_[raw - 1]);
        }
    }
    int operator()(std::uint16_t raw) const {
        return raw < 256 ? rows_[raw] : value_to_pixel(row_, raw, scale_);
    }
    // True when a greater byte never lies lower (higher): the highest and
    // lowest rows of some bytes are then those of the greatest and the
    // least of them.
    bool falling() const { return falling_; }
    bool rising() const { return rising_; }

private:
    bool falling_ = true;
    bool rising_ = true;
    const wod_channel& row_;
    const graph_scale& scale_;
    int rows_[256];
};

// Most samples of a long curve fall in the column of the one before and
// start no orbit: of them only the rows count. They are added to the run
// here, in a loop whose every value stays in a register; returns the first
// sample that is not such a one (or end).
const graph_sample* add_column_samples(const graph_sample* sample, const graph_sample* end,
                                       const x_pixels::pixel_span column,
                                       const std::uint16_t boundary_orbit, const pixel_rows& y_of,
                                       column_run& run) {
    if (y_of.falling() || y_of.rising()) {
        // Of bytes only the greatest, the least and the last are looked up.
        const graph_sample* const from = sample;
        std::uint16_t most = 0, least = 255;
        sample = scan_column_bytes(sample, end, column, boundary_orbit, most, least);
        if (sample != from) {
            const bool falling = y_of.falling();
            run.top = std::min(run.top, y_of(falling ? most : least));
            run.bottom = std::max(run.bottom, y_of(falling ? least : most));
            run.last = y_of(sample[-1].raw);
        }
        return sample;
    }
    int top = run.top, bottom = run.bottom, last = run.last;
    for (; sample < end && column.holds(sample->x) && sample->orbit <= boundary_orbit; ++sample) {
        const int y = y_of(sample->raw);
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
        last = y;
    }
    run.top = top;
    run.bottom = bottom;
    run.last = last;
    return sample;
}

// The curve through the samples, handed in order; each sample whose orbit
// passes the last boundary's marks a new orbit with a vertical line and
// closes the previous orbit's label segment. Labels count up from start_orbit.
class curve_drawer {
public:
    curve_drawer(paint_surface& surface, const wod_channel& row, const graph_sample& first)
        : surface_(surface),
          layout_(graph.layout),
          y_of_(row, graph.scale),
          counter_(graph.start_orbit),
          segment_left_(layout_.plot_left),
          boundary_orbit_(first.orbit),
          x_of_(first.x, graph.x_step, layout_),
          pen_(surface, layout_.plot_top, layout_.plot_top + layout_.plot_height),
          run_(column_run::at(x_of_(first.x), y_of_(first.raw))) {
        pen_.move_to(run_.x, run_.first);
    }

    // The samples from `sample` to `end`.
    void add_all(const graph_sample* sample, const graph_sample* const end) {
        for (; sample < end; ++sample) {
            sample =
                add_column_samples(sample, end, x_of_.last_pixel(), boundary_orbit_, y_of_, run_);
            if (sample == end) {
                break;
            }
            add(*sample);
        }
    }

    void add(const graph_sample& s) {
        const int x = x_of_(s.x);
        const int y = y_of_(s.raw);
        if (x == run_.x) {
            run_.add(y);
        } else {
            draw_column(pen_, run_);
            pen_.line_to(x, y);
            run_ = column_run::at(x, y);
        }
        if (s.orbit > boundary_orbit_) {
            draw_column(pen_, run_);
            surface_.move_to(x, layout_.plot_top);
            surface_.line_to(x, layout_.orbit_row.top);
            pen_.move_to(x, y);
            run_ = column_run::at(x, y);
            boundary_orbit_ = s.orbit;
            draw_orbit_label(surface_, counter_, segment_left_, x);
            segment_left_ = x;
            ++counter_;
        }
    }

    void finish() {
        draw_column(pen_, run_);
        draw_orbit_label(surface_, counter_, segment_left_, layout_.axis_end);
    }

private:
    paint_surface& surface_;
    const graph_layout& layout_;
    const pixel_rows y_of_;
    int counter_;
    int segment_left_;
    std::uint16_t boundary_orbit_;
    x_pixels x_of_;
    clipped_pen pen_;
    column_run run_;
};

void draw_curve(paint_surface& surface, const wod_channel& row) {
    if (graph.samples_from_file) {
        // Read again from the file as extraction finds them (the same
        // samples, unless the file changed: its reader sees graph.gathered).
        std::optional<curve_drawer> drawer;
        graph.sample_sink = [&](const graph_sample& s) {
            if (drawer) {
                drawer->add(s);
            } else {
                drawer.emplace(surface, row, s);
            }
        };
        extract_housekeeping_samples(recording.playback_file);
        graph.sample_sink = nullptr;
        if (drawer) {
            drawer->finish();
        }
        return;
    }
    // The range is taken once: the drawing calls could, as far as the
    // compiler knows, change the vector, and would make it reread every time.
    const graph_sample* const begin = graph.samples.data();
    const graph_sample* const end = begin + graph.samples.size();
    curve_drawer drawer(surface, row, *begin);
    drawer.add_all(begin + 1, end);
    drawer.finish();
}

}  // namespace

void paint_graph(hwnd window) {
    paint_surface& surface = begin_paint(window);
    bool scale_error = false;
    const bool has_samples = graph.samples_from_file ? graph.gathered > 0 : !graph.samples.empty();
    if (graph.selected_row < WOD_CHANNEL_COUNT && has_samples && graph.x_step > 0) {
        const wod_channel& row = wod_channels[graph.selected_row];
        rect client;
        get_client_rect(window, client);
        const text_metrics m = surface.metrics();
        const graph_font font{m.height, m.external_leading, m.average_width};
        graph.layout = compute_layout(client.width(), client.height(), font, graph.step_count);
        if (layout_is_drawable(graph.layout, graph.step_count)) {
            graph.scale = compute_y_scale(row, graph.auto_scale != 0, graph.raw_min, graph.raw_max,
                                          graph.layout);
            if (graph.scale.units_per_pixel == 0.0f) {
                // The samples stay, but nothing is drawn until a new extraction.
                graph.selected_row = NO_ROW;
                scale_error = true;
            } else {
                draw_frame(surface, row);
                draw_curve(surface, row);
            }
        }
    }
    end_paint(window);
    // Reported once the paint is over, so that the box never runs inside it.
    if (scale_error) {
        bwcc_message_box(0, "Scale ERROR", "Brevok", MB_OK);
    }
}
