// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/work_area.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/host.h"
#include "platform/window.h"

namespace {

// Room left between windows set side by side, for the frames that the
// window manager draws round them.
constexpr int GAP = 8;
// How far in from the work area's corner the first window of a layout sits.
constexpr int MARGIN = 10;

int clamp_start(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

rect moved_to(const rect& r, int left, int top) {
    return {left, top, left + r.width(), top + r.height()};
}

bool overlaps(const rect& r, const rect& o) {
    return r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
}

long long overlap_area(const rect& r, const rect& o) {
    if (!overlaps(r, o)) {
        return 0;
    }
    const long long w = std::min(r.right, o.right) - std::max(r.left, o.left);
    const long long h = std::min(r.bottom, o.bottom) - std::max(r.top, o.top);
    return w * h;
}

std::vector<int> sorted_unique(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// The corners a layout tries, in order: column by column (the columns that
// start right of the first window, then those left of it), each from the top
// down, under the top of the area, of the first window and of every window.
std::vector<std::pair<int, int>> layout_corners(const std::vector<rect>& taken, const rect& area) {
    const rect& first = taken.front();
    std::vector<int> right{first.right + GAP};
    std::vector<int> left{area.left + MARGIN};
    std::vector<int> tops{area.top + MARGIN, first.top};
    for (const rect& t : taken) {
        (t.right + GAP >= first.right + GAP ? right : left).push_back(t.right + GAP);
        tops.push_back(t.bottom + GAP);
    }
    std::vector<std::pair<int, int>> corners;
    tops = sorted_unique(tops);
    for (const std::vector<int>& side : {sorted_unique(right), sorted_unique(left)}) {
        for (int x : side) {
            for (int y : tops) {
                corners.emplace_back(x, y);
            }
        }
    }
    return corners;
}

// The places beside `anchor`: right and below first, where a reader looks next.
std::vector<rect> places_beside(const rect& r, const rect& anchor) {
    return {
        moved_to(r, anchor.right + GAP, anchor.top),
        moved_to(r, anchor.left, anchor.bottom + GAP),
        moved_to(r, anchor.left - GAP - r.width(), anchor.top),
        moved_to(r, anchor.left, anchor.top - GAP - r.height()),
    };
}

bool covers_any(const rect& r, const std::vector<rect>& others) {
    return std::any_of(others.begin(), others.end(),
                       [&r](const rect& o) { return overlaps(r, o); });
}

// How much a place covers: first whether it covers the first window, then
// the area of the others it covers.
std::pair<bool, long long> covering(const rect& r, const std::vector<rect>& taken) {
    long long area = 0;
    for (std::size_t i = 1; i < taken.size(); ++i) {
        area += overlap_area(r, taken[i]);
    }
    return {overlaps(r, taken.front()), area};
}

std::vector<rect> shown_rects(hwnd except, const std::vector<hwnd>& windows) {
    std::vector<rect> shown;
    for (hwnd other : windows) {
        rect r;
        if (other != except && is_window_visible(other) && get_window_rect(other, r)) {
            shown.push_back(r);
        }
    }
    return shown;
}

rect bounding_box(const std::vector<rect>& rects) {
    rect box = rects.front();
    for (const rect& r : rects) {
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
    }
    return box;
}

// The four bands of the area beside `r`: right, below, left, above, each as
// wide or as tall as the area.
std::vector<rect> bands_beside(const rect& r, const rect& area) {
    return {
        {r.right + GAP, area.top, area.right, area.bottom},
        {area.left, r.bottom + GAP, area.right, area.bottom},
        {area.left, area.top, r.left - GAP, area.bottom},
        {area.left, area.top, area.right, r.top - GAP},
    };
}

// Free bands beside all of `others` together and beside each alone.
std::vector<rect> free_bands(const std::vector<rect>& others, const rect& area) {
    std::vector<rect> bands = bands_beside(bounding_box(others), area);
    for (const rect& anchor : others) {
        for (const rect& band : bands_beside(anchor, area)) {
            if (!covers_any(band, others)) {
                bands.push_back(band);
            }
        }
    }
    return bands;
}

}  // namespace

rect get_work_area() {
    return current_host().work_area();
}

bool lies_on_work_area(const rect& r) {
    const rect area = get_work_area();
    return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
           r.bottom <= area.bottom;
}

rect layout_place(const rect& r, const std::vector<rect>& taken) {
    const rect area = get_work_area();
    if (taken.empty()) {
        return fit_on_work_area(moved_to(r, area.left + MARGIN, area.top + MARGIN));
    }
    const std::vector<std::pair<int, int>> corners = layout_corners(taken, area);
    for (const auto& [x, y] : corners) {
        const rect place = moved_to(r, x, y);
        if (lies_on_work_area(place) && !covers_any(place, taken)) {
            return place;
        }
    }
    rect best = fit_on_work_area(moved_to(r, corners.front().first, corners.front().second));
    for (const auto& [x, y] : corners) {
        const rect place = fit_on_work_area(moved_to(r, x, y));
        if (covering(place, taken) < covering(best, taken)) {
            best = place;
        }
    }
    return best;
}

rect fit_on_work_area(const rect& r) {
    const rect area = get_work_area();
    return moved_to(r, clamp_start(r.left, r.width(), area.left, area.right),
                    clamp_start(r.top, r.height(), area.top, area.bottom));
}

bool keep_on_work_area(hwnd window) {
    rect bounds;
    if (!get_window_rect(window, bounds)) {
        return false;
    }
    const rect fitted = fit_on_work_area(bounds);
    if (fitted.left == bounds.left && fitted.top == bounds.top) {
        return false;
    }
    return move_window(window, fitted.left, fitted.top, bounds.width(), bounds.height(), true);
}

bool place_clear_of(hwnd window, const std::vector<hwnd>& keep_clear) {
    rect bounds;
    if (!get_window_rect(window, bounds)) {
        return false;
    }
    const std::vector<rect> others = shown_rects(window, keep_clear);
    if (!covers_any(fit_on_work_area(bounds), others)) {
        keep_on_work_area(window);
        return true;
    }
    for (const rect& anchor : others) {
        for (const rect& place : places_beside(bounds, anchor)) {
            // Slid along the anchor's side onto the screen where it sticks out.
            const rect fitted = fit_on_work_area(place);
            if (lies_on_work_area(fitted) && !covers_any(fitted, others)) {
                move_window(window, fitted.left, fitted.top, bounds.width(), bounds.height(), true);
                return true;
            }
        }
    }
    keep_on_work_area(window);
    return false;
}

bool fit_clear_of(hwnd window, const std::vector<hwnd>& keep_clear, int min_width, int min_height) {
    if (place_clear_of(window, keep_clear)) {
        return true;
    }
    rect bounds;
    const std::vector<rect> others = shown_rects(window, keep_clear);
    if (others.empty() || !get_window_rect(window, bounds)) {
        return false;
    }
    std::optional<rect> best;
    for (const rect& band : free_bands(others, get_work_area())) {
        const int width = std::min(bounds.width(), band.width());
        const int height = std::min(bounds.height(), band.height());
        const bool larger = !best || static_cast<long long>(width) * height >
                                         static_cast<long long>(best->width()) * best->height();
        if (width >= min_width && height >= min_height && larger) {
            best = rect{band.left, band.top, band.left + width, band.top + height};
        }
    }
    if (!best) {
        return false;
    }
    move_window(window, best->left, best->top, best->width(), best->height(), true);
    return true;
}
