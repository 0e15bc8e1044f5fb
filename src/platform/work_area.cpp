#include "platform/work_area.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/window.h"

namespace {

// Room left between windows set side by side, for the frames that the
// window manager draws round them.
constexpr int GAP = 8;

int clamp_start(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

rect moved_to(const rect& r, int left, int top) {
    return {left, top, left + r.width(), top + r.height()};
}

bool covers_any(const rect& r, const std::vector<rect>& others) {
    return std::any_of(others.begin(), others.end(), [&r](const rect& o) {
        return r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
    });
}

bool inside_work_area(const rect& r) {
    const rect area = get_work_area();
    return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
           r.bottom <= area.bottom;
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

}  // namespace

rect get_work_area() {
    return current_host().work_area();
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
    std::vector<rect> others;
    for (hwnd other : keep_clear) {
        rect r;
        if (other != window && is_window_visible(other) && get_window_rect(other, r)) {
            others.push_back(r);
        }
    }
    if (!covers_any(fit_on_work_area(bounds), others)) {
        keep_on_work_area(window);
        return true;
    }
    for (const rect& anchor : others) {
        for (const rect& place : places_beside(bounds, anchor)) {
            // Slid along the anchor's side onto the screen where it sticks out.
            const rect fitted = fit_on_work_area(place);
            if (inside_work_area(fitted) && !covers_any(fitted, others)) {
                move_window(window, fitted.left, fitted.top, bounds.width(), bounds.height(), true);
                return true;
            }
        }
    }
    keep_on_work_area(window);
    return false;
}
