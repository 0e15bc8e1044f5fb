// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the graph state on the window's paint surface. A window with no row
// selected, or whose layout cannot place points, shows only its background.
#include "graph/graph_paint.h"

#include <cstdio>
#include <string>

#include "common/bwcc.h"
#include "graph/column_pen.h"
#include "graph/graph_clip.h"
#include "graph/graph_scale.h"
#include "graph/graph_state.h"
#include "graph/wod_channels.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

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
        }
    }
    int operator()(std::uint16_t raw) const {
        return raw < 256 ? rows_[raw] : value_to_pixel(row_, raw, scale_);
    }

private:
    const wod_channel& row_;
    const graph_scale& scale_;
    int rows_[256];
};

// The curve through every sample; each sample whose orbit passes the last
// boundary's marks a new orbit with a vertical line and closes the previous
// orbit's label segment. Labels count up from start_orbit.
void draw_curve(paint_surface& surface, const wod_channel& row) {
    const graph_layout& g = graph.layout;
    const graph_sample& first = graph.samples.front();
    const pixel_rows y_of(row, graph.scale);
    int counter = graph.start_orbit;
    int segment_left = g.plot_left;
    std::uint16_t boundary_orbit = first.orbit;
    x_pixels x_of(first.x, graph.x_step, g);
    clipped_pen pen(surface, g.plot_top, g.plot_top + g.plot_height);
    column_run run = column_run::at(x_of(first.x), y_of(first.raw));
    pen.move_to(run.x, run.first);
    // The range is taken once: the drawing calls below could, as far as the
    // compiler knows, change the vector, and would make it reread every time.
    const graph_sample* const end = graph.samples.data() + graph.samples.size();
    for (const graph_sample* sample = graph.samples.data() + 1; sample < end; ++sample) {
        const graph_sample& s = *sample;
        const int x = x_of(s.x);
        const int y = y_of(s.raw);
        if (x == run.x) {
            run.add(y);
        } else {
            draw_column(pen, run);
            pen.line_to(x, y);
            run = column_run::at(x, y);
        }
        if (s.orbit > boundary_orbit) {
            draw_column(pen, run);
            surface.move_to(x, g.plot_top);
            surface.line_to(x, g.orbit_row.top);
            pen.move_to(x, y);
            run = column_run::at(x, y);
            boundary_orbit = s.orbit;
            draw_orbit_label(surface, counter, segment_left, x);
            segment_left = x;
            ++counter;
        }
    }
    draw_column(pen, run);
    draw_orbit_label(surface, counter, segment_left, g.axis_end);
}

}  // namespace

void paint_graph(hwnd window) {
    paint_surface& surface = begin_paint(window);
    bool scale_error = false;
    if (graph.selected_row < WOD_CHANNEL_COUNT && !graph.samples.empty() && graph.x_step > 0) {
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
