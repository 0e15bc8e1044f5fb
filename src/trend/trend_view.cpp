// SPDX-License-Identifier: GPL-3.0-or-later
#include "trend/trend_view.h"

#include <algorithm>
#include <cmath>

#include "archive/archive_passes.h"
#include "archive/archive_series.h"

namespace {

// Holds the rules for changing what a trend_view shows and reads its columns when they are needed.
// Zooms, pans and span choices change the span through set_span, which enforces the narrowest
// width and drops the columns. refresh_trend, to be called before painting, then queries the
// archive again for the plot's width. Mouse positions arrive as plot columns and become times
// through time_at, measured against the span in force at that moment.
constexpr std::int64_t DAY_MS = 86'400'000;
// The narrowest span the window zooms to: a few blocks.
constexpr std::int64_t NARROWEST_MS = 5'000;

// Clearing is enough to force a new query: refresh_trend finds no columns and reads them again.
void invalidate_columns(trend_view& view) {
    view.columns.clear();
}

void set_span(trend_view& view, std::int64_t from_ms, std::int64_t to_ms) {
    // A span that is too narrow is widened about its middle: 10000 to 12000 has its middle at
    // 11000 and becomes 8500 to 13500.
    if (to_ms - from_ms < NARROWEST_MS) {
        const std::int64_t middle = from_ms + (to_ms - from_ms) / 2;
        from_ms = middle - NARROWEST_MS / 2;
        to_ms = from_ms + NARROWEST_MS;
    }
    view.request.from_ms = from_ms;
    view.request.to_ms = to_ms;
    invalidate_columns(view);
}

// x counts from the plot's left edge and is not clamped, so a position outside the plot gives a
// time outside the span. In a plot 600 wide over 600000 ms, x = 150 lies 150000 ms after the
// start.
std::int64_t time_at(const trend_view& view, int x, int plot_width) {
    const double share = plot_width > 0 ? static_cast<double>(x) / plot_width : 0.0;
    return view.request.from_ms +
           static_cast<std::int64_t>(
               share * static_cast<double>(view.request.to_ms - view.request.from_ms));
}

}  // namespace

trend_layout layout_trend(int client_width, int client_height) {
    // The margins hold the value labels, the title and readout, and the time labels. An 800 by 500
    // client gives a plot from 70, 40 to 788, 464; the lower limits keep it at least one pixel
    // each way in a tiny window.
    return {70, 40, std::max(71, client_width - 12), std::max(41, client_height - 36)};
}

void refresh_trend(trend_view& view, int plot_width) {
    if (view.store == nullptr || plot_width <= 0 || view.request.series == 0) {
        view.columns.clear();
        return;
    }
    // This compares just the column count and the start time. A new series, or a new end with the
    // same start, would go unnoticed, so code that changes either must clear the columns.
    if (static_cast<int>(view.columns.size()) == plot_width && !view.columns.empty() &&
        view.columns.front().start_ms == view.request.from_ms) {
        return;
    }
    try {
        view.columns = trend_columns(*view.store, view.request, plot_width);
        view.error.clear();
    } catch (const sql_error& e) {
        // With no columns left the painter shows the error instead, and the next refresh tries the
        // query again.
        view.columns.clear();
        view.error = e.what();
    }
}

bool choose_trend_series(trend_view& view, const std::string& name) {
    if (view.store == nullptr || !resolve_trend_series(*view.store, name, view.request)) {
        return false;
    }
    // The old columns belong to the previous series, and refresh_trend could not tell them apart
    // by width and start.
    invalidate_columns(view);
    return true;
}

void step_trend_series(trend_view& view, int step) {
    const std::vector<archive_series>& series = all_series();
    const auto current = std::find_if(series.begin(), series.end(), [&](const archive_series& s) {
        return s.name == view.request.name;
    });
    // A name missing from the list counts as position 0. The list must not be empty, since its
    // size is the divisor below.
    const long at = current == series.end() ? 0 : current - series.begin();
    const long count = static_cast<long>(series.size());
    // The second remainder wraps negative steps: with 10 series, one step back from 0 gives -1,
    // then 9.
    const long next = ((at + step) % count + count) % count;
    choose_trend_series(view, series[static_cast<std::size_t>(next)].name);
}

void set_trend_span(trend_view& view, trend_span span) {
    if (view.store == nullptr) {
        return;
    }
    std::int64_t first = 0, last = 0;
    // The range is that of the request's station, so the series should be settled first. Without a
    // range the span stays as it was.
    if (!archive_time_range(*view.store, view.request.station, true, first, last)) {
        return;
    }
    view.first_ms = first;
    view.last_ms = last;
    // The last time is inclusive and a span's end is exclusive, hence the extra millisecond.
    const std::int64_t end = last + 1;
    switch (span) {
        case trend_span::last_pass: {
            archive_pass latest;
            list_passes(*view.store, end - 7 * DAY_MS, end, view.request.station,
                        [&](const archive_pass& p) {
                            // Keeps the pass that ends last, whatever order they come in; on a tie
                            // the later one listed wins.
                            if (p.end_ms >= latest.end_ms) {
                                latest = p;
                            }
                        });
            // A block count of 0 means the seven days held no pass, and the last 15 minutes are
            // shown instead.
            set_span(view, latest.blocks > 0 ? latest.start_ms : end - 15 * 60'000,
                     latest.blocks > 0 ? latest.end_ms + 1 : end);
            break;
        }
        case trend_span::day:
            // Counted back from the archive's end rather than from the present, so an old archive
            // still shows data.
            set_span(view, end - DAY_MS, end);
            break;
        case trend_span::week:
            set_span(view, end - 7 * DAY_MS, end);
            break;
        case trend_span::month:
            set_span(view, end - 30 * DAY_MS, end);
            break;
        case trend_span::all:
            set_span(view, first, end);
            break;
    }
}

void zoom_trend(trend_view& view, int x, int plot_width, double factor) {
    const std::int64_t at = time_at(view, x, plot_width);
    // Scaling both sides by one factor keeps the time at x in place. For 0 to 100000 with the
    // pointer at 25000, factor 0.5 gives 12500 to 62500, and 25000 is still a quarter of the way
    // in.
    const auto before = static_cast<double>(at - view.request.from_ms) * factor;
    const auto after = static_cast<double>(view.request.to_ms - at) * factor;
    set_span(view, at - static_cast<std::int64_t>(before), at + static_cast<std::int64_t>(after));
}

void zoom_trend_to(trend_view& view, int x1, int x2, int plot_width) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (x2 - x1 < 3) {
        return;  // a click, not a rectangle
    }
    const std::int64_t from = time_at(view, x1, plot_width);
    // Both times are worked out before set_span replaces the span they are measured against.
    set_span(view, from, time_at(view, x2, plot_width));
}

void pan_trend(trend_view& view, double share) {
    const auto shift = static_cast<std::int64_t>(
        share * static_cast<double>(view.request.to_ms - view.request.from_ms));
    set_span(view, view.request.from_ms + shift, view.request.to_ms + shift);
}

void start_pan_trend(trend_view& view, int x) {
    view.panning = true;
    view.pan_x = x;
    view.pan_from_ms = view.request.from_ms;
    view.pan_to_ms = view.request.to_ms;
}

void drag_pan_trend(trend_view& view, int x, int plot_width) {
    if (!view.panning || plot_width <= 0) {
        return;
    }
    // Measured from where the drag began, against the span saved then, so rounding does not build
    // up over many moves. In a plot 600 wide over 60 minutes, 60 pixels to the right move the span
    // back 6 minutes.
    const double moved = static_cast<double>(x - view.pan_x) / plot_width;
    const auto shift =
        static_cast<std::int64_t>(moved * static_cast<double>(view.pan_to_ms - view.pan_from_ms));
    set_span(view, view.pan_from_ms - shift, view.pan_to_ms - shift);
}

void end_pan_trend(trend_view& view) {
    view.panning = false;
}

bool set_trend_span_between(trend_view& view, std::int64_t from_ms, std::int64_t to_ms) {
    // Refused here because set_span would quietly widen an empty or reversed span to its minimum
    // instead of reporting it.
    if (to_ms <= from_ms) {
        return false;
    }
    set_span(view, from_ms, to_ms);
    return true;
}
