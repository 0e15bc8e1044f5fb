// SPDX-License-Identifier: GPL-3.0-or-later
// What the Trend window shows: one series of the archive over a span, as
// columns of minimum and maximum (archive/trend_query.h), one per pixel of
// the plot, and what the mouse is doing over it. The window and the
// command line's --png both paint from this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "archive/trend_query.h"

enum class trend_span { last_pass, day, week, month, all };

struct trend_view {
    archive_store* store = nullptr;  // not owned
    trend_request request;
    std::vector<trend_column> columns;       // for the plot's width at the last refresh
    std::int64_t first_ms = 0, last_ms = 0;  // the archive's housekeeping
    // The mouse: a rectangle being dragged (from drag_x to pointer_x), and
    // the pointer's column for the value under it.
    bool dragging = false;
    int drag_x = 0;
    // A pan being dragged with the right button: where it started, and the
    // span then.
    bool panning = false;
    int pan_x = 0;
    std::int64_t pan_from_ms = 0, pan_to_ms = 0;
    std::optional<int> pointer_x;
    std::string error;  // why there is nothing to show
};

// The plot's place in a client area of the given size.
struct trend_layout {
    int left, top, right, bottom;  // the plot, exclusive right and bottom
    int width() const { return right - left; }
};
trend_layout layout_trend(int client_width, int client_height);

// Reads the columns for the plot's width (nothing to do when they stand).
void refresh_trend(trend_view& view, int plot_width);
// The series by a channel name or CSV column name; false when unknown.
bool choose_trend_series(trend_view& view, const std::string& name);
// The next or previous series of all_series(), for the window's menu.
void step_trend_series(trend_view& view, int step);
void set_trend_span(trend_view& view, trend_span span);
// Zooming by `factor` (below 1: in) about the time at plot column x.
void zoom_trend(trend_view& view, int x, int plot_width, double factor);
// The span between two plot columns.
void zoom_trend_to(trend_view& view, int x1, int x2, int plot_width);
// Moving the span by a share of its width (negative: back in time).
void pan_trend(trend_view& view, double share);
// Dragging the plot: the time under the pointer where the drag began stays
// under it (dragged right, the span moves back in time).
void start_pan_trend(trend_view& view, int x);
void drag_pan_trend(trend_view& view, int x, int plot_width);
void end_pan_trend(trend_view& view);
// A span typed by the user; false (and the span as it was) when `to` is
// not after `from`.
bool set_trend_span_between(trend_view& view, std::int64_t from_ms, std::int64_t to_ms);
