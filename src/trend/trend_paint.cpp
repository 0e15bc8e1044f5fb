// SPDX-License-Identifier: GPL-3.0-or-later
#include "trend/trend_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "archive/archive_time.h"
#include "platform/messages.h"

namespace {

// Draws one trend picture onto a paint_surface from a trend_view that it reads but does not
// change. paint_trend lays out the plot, draws title and frame, and then either puts a message in
// the plot or draws axes, columns, readout and drag rectangle in that order, later parts over
// earlier ones. The value axis and the columns share one value_scale, so labels and lines agree.
// Column i sits at pixel plot.left + i, so the view's columns must have been read for this same
// plot width before painting.
constexpr int VALUE_TICKS = 5;
constexpr int TIME_LABELS = 4;

// Maps values to pixel rows. y divides by high - low, so the two must differ; the padding in
// scale_of is there for that.
struct value_scale {
    double low = 0.0, high = 1.0;
    int top = 0, bottom = 0;
    int y(double value) const {
        const double share = (value - low) / (high - low);
        // Rows grow downward, so the share is taken off the last row. With low 0, high 10, top 40
        // and bottom 240, the value 10 lands on row 40, 0 on row 239, and 5 on 239 - 100 = 139.
        return bottom - 1 - static_cast<int>(std::lround(share * (bottom - 1 - top)));
    }
};

value_scale scale_of(const trend_view& view, const trend_layout& plot) {
    value_scale scale;
    scale.top = plot.top;
    scale.bottom = plot.bottom;
    bool any = false;
    for (const trend_column& c : view.columns) {
        if (c.samples == 0) {
            continue;
        }
        // The first column with samples replaces the default 0 to 1; merging with the default
        // would drag the scale towards zero.
        scale.low = any ? std::min(scale.low, c.low) : c.low;
        scale.high = any ? std::max(scale.high, c.high) : c.high;
        any = true;
    }
    // A twentieth of the range is added at each end, so 10 to 20 becomes 9.5 to 20.5. A flat
    // series at 12 gets 11 to 13, which keeps the divisor in y from being zero.
    const double pad = any && scale.high > scale.low ? (scale.high - scale.low) * 0.05 : 1.0;
    scale.low -= pad;
    scale.high += pad;
    return scale;
}

std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", value);
    return text;
}

// "2026-03-01 12:30:05": the ISO time without its T and Z.
std::string short_time(std::int64_t time_ms) {
    // The integer division drops the milliseconds: 1500 becomes 1000.
    std::string text = format_archive_time(time_ms / 1000 * 1000);
    std::replace(text.begin(), text.end(), 'T', ' ');
    if (!text.empty() && text.back() == 'Z') {
        text.pop_back();
    }
    return text;
}

// Leaves the pen at the second point; the frame and the drag rectangle carry on from there with
// line_to.
void line(paint_surface& s, int x1, int y1, int x2, int y2) {
    s.move_to(x1, y1);
    s.line_to(x2, y2);
}

void draw_frame(paint_surface& s, const trend_layout& plot) {
    // The frame runs one pixel outside the plot, right and bottom being exclusive, so it covers no
    // column.
    line(s, plot.left - 1, plot.top - 1, plot.right, plot.top - 1);
    s.line_to(plot.right, plot.bottom);
    s.line_to(plot.left - 1, plot.bottom);
    s.line_to(plot.left - 1, plot.top - 1);
}

void draw_value_axis(paint_surface& s, const trend_layout& plot, const value_scale& scale) {
    const int height = s.metrics().height;
    // Both ends are included, so five steps give six ticks: a scale of 0 to 10 is marked at 0, 2,
    // 4, 6, 8 and 10.
    for (int i = 0; i <= VALUE_TICKS; ++i) {
        const double value = scale.low + (scale.high - scale.low) * i / VALUE_TICKS;
        const int y = scale.y(value);
        line(s, plot.left - 5, y, plot.left - 1, y);
        s.draw_text(number_text(value), {0, y - height / 2, plot.left - 7, y + height / 2 + 1},
                    DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    }
}

void draw_time_axis(paint_surface& s, const trend_view& view, const trend_layout& plot) {
    const int height = s.metrics().height;
    const std::int64_t span = view.request.to_ms - view.request.from_ms;
    for (int i = 0; i < TIME_LABELS; ++i) {
        // Dividing by one less than the label count puts the first and last ticks on the plot's
        // end pixels. With left 70 and width 601 they stand at 70, 270, 470 and 670.
        const int x = plot.left + (plot.width() - 1) * i / (TIME_LABELS - 1);
        line(s, x, plot.bottom, x, plot.bottom + 4);
        const std::string text = short_time(view.request.from_ms + span * i / (TIME_LABELS - 1));
        const int width = s.text_width(text);
        // Centred under its tick, but held inside the client area's left edge and the plot's
        // right. The inner max keeps the upper bound from falling below 0, which std::clamp does
        // not allow.
        const int left = std::clamp(x - width / 2, 0, std::max(0, plot.right - width));
        s.draw_text(text, {left, plot.bottom + 6, left + width + 2, plot.bottom + 6 + height},
                    DT_LEFT | DT_SINGLELINE);
    }
}

void draw_columns(paint_surface& s, const trend_view& view, const trend_layout& plot,
                  const value_scale& scale) {
    const trend_column* previous = nullptr;
    int previous_x = 0;
    for (std::size_t i = 0; i < view.columns.size(); ++i) {
        const trend_column& c = view.columns[i];
        // An empty column is skipped without forgetting the previous one, so a join can bridge
        // several empty columns when little time lies between.
        if (c.samples == 0) {
            continue;
        }
        const int x = plot.left + static_cast<int>(i);
        // The lower value has the larger row number, so `high` is the smaller of the two and comes
        // first as a clamp bound below.
        const int low = scale.y(c.low);
        const int high = scale.y(c.high);
        if (previous != nullptr && c.start_ms - previous->end_ms <= TREND_GAP_MS) {
            // Joined to the neighbour: from its range's nearer end to this one.
            const int from =
                scale.y(std::clamp((c.low + c.high) / 2, previous->low, previous->high));
            // If the previous range is 10 to 20 and this one 30 to 34, the middle 32 is clamped to
            // 20, and the line climbs from there to this column's nearer end, 30. Overlapping
            // ranges give a short or level join.
            line(s, previous_x, from, x, std::clamp(from, high, low));
        }
        // Going one pixel beyond the top gives a column of equal minimum and maximum some length
        // to draw.
        line(s, x, low, x, high - 1);
        previous = &c;
        previous_x = x;
    }
}

void draw_title(paint_surface& s, const trend_view& view, int client_width) {
    const int height = s.metrics().height;
    std::string title = view.request.name;
    if (!view.request.unit.empty()) {
        title += " [" + view.request.unit + "]";
    }
    title +=
        "   " + short_time(view.request.from_ms) + " to " + short_time(view.request.to_ms) + " UTC";
    s.draw_text(title, {4, 2, client_width - 4, 2 + height}, DT_LEFT | DT_SINGLELINE);
}

// The column under the pointer: its time and its range, or that it is a gap.
void draw_readout(paint_surface& s, const trend_view& view, const trend_layout& plot,
                  int client_width) {
    // pointer_x counts from the client area's left edge, so it is checked against the plot before
    // plot.left is taken off.
    if (!view.pointer_x || *view.pointer_x < plot.left || *view.pointer_x >= plot.right) {
        return;
    }
    const auto column = static_cast<std::size_t>(*view.pointer_x - plot.left);
    if (column >= view.columns.size()) {
        return;
    }
    const trend_column& c = view.columns[column];
    std::string text = short_time(c.start_ms) + "  ";
    if (c.samples == 0) {
        text += "no samples";
    } else if (c.low == c.high) {
        text += number_text(c.low);
    } else {
        text += "min " + number_text(c.low) + "  max " + number_text(c.high);
    }
    const int height = s.metrics().height;
    s.draw_text(text, {4, 4 + height, client_width - 4, 4 + 2 * height}, DT_LEFT | DT_SINGLELINE);
}

void draw_drag(paint_surface& s, const trend_view& view, const trend_layout& plot) {
    if (!view.dragging || !view.pointer_x) {
        return;
    }
    // The pointer can be over the margins during a drag, so both ends are held to the plot. The
    // rectangle takes the full height because the drag selects time alone.
    const int x1 = std::clamp(view.drag_x, plot.left, plot.right - 1);
    const int x2 = std::clamp(*view.pointer_x, plot.left, plot.right - 1);
    line(s, x1, plot.top, x2, plot.top);
    s.line_to(x2, plot.bottom - 1);
    s.line_to(x1, plot.bottom - 1);
    s.line_to(x1, plot.top);
}

}  // namespace

void paint_trend(paint_surface& surface, const trend_view& view, int client_width,
                 int client_height) {
    const trend_layout plot = layout_trend(client_width, client_height);
    draw_title(surface, view, client_width);
    draw_frame(surface, plot);
    // An error text takes precedence over the plain message. The time axis is still drawn, so the
    // user sees which span came up empty; there is no value scale to draw.
    if (!view.error.empty() || view.columns.empty()) {
        const std::string text = view.error.empty() ? "No samples in this span" : view.error;
        surface.draw_text(text, {plot.left, plot.top, plot.right, plot.bottom},
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        draw_time_axis(surface, view, plot);
        return;
    }
    const value_scale scale = scale_of(view, plot);
    draw_value_axis(surface, plot, scale);
    draw_time_axis(surface, view, plot);
    draw_columns(surface, view, plot, scale);
    draw_readout(surface, view, plot, client_width);
    draw_drag(surface, view, plot);
}
