// SPDX-License-Identifier: GPL-3.0-or-later
// The placement rule for saved positions, and the pairs every window shares.
#include "common/positions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/app_windows.h"
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "platform/work_area.h"
#include "resources/logging_ids.h"
#include "resources/message_ids.h"
#include "resources/navigation_ids.h"
#include "resources/options_ids.h"
#include "resources/playback_ids.h"
#include "resources/power_ids.h"
#include "resources/status_ids.h"
#include "resources/temperature_ids.h"

// Written by load_settings, the windows' placement and their move handling.
window_positions positions;

namespace {

// The windows of the layout in the order they are set out beside the panel,
// each with the dialog whose size it has.
struct laid_out_window {
    window_position window_positions::*position;
    int dialog;
};
const laid_out_window layout_order[] = {
    {&window_positions::com, STATUS_DIALOG},      {&window_positions::nav, NAVIGATION_DIALOG},
    {&window_positions::pwr, POWER_DIALOG},       {&window_positions::temp, TEMPERATURE_DIALOG},
    {&window_positions::msg, MESSAGE_DIALOG},     {&window_positions::play, PLAYBACK_DIALOG},
    {&window_positions::logging, LOGGING_DIALOG}, {&window_positions::option, OPTIONS_DIALOG},
};

bool is_saved(const window_position& position) {
    return position.left != NEVER_PLACED && position.top != NEVER_PLACED;
}

rect moved_to(const rect& r, int left, int top) {
    return {left, top, left + r.width(), top + r.height()};
}

// The frame a dialog's template gives, at the origin.
rect template_frame(int dialog) {
    const dialog_template* t = find_dialog_template(dialog);
    if (t == nullptr) {
        return {};
    }
    const rect client =
        dialog_units_to_pixels(t->font_name, t->font_size, 0, 0, t->width, t->height);
    const frame_insets in = current_host().insets_for(t->style, false);
    return {0, 0, client.width() + in.left + in.right, client.height() + in.top + in.bottom};
}

// The visible windows a new one keeps clear of, the control panel first: the
// layout gathers round it. The main window lies under the panel, unseen.
std::vector<rect> open_windows(hwnd except) {
    std::vector<rect> taken;
    rect r;
    if (windows.control_panel != except && is_window_visible(windows.control_panel) &&
        get_window_rect(windows.control_panel, r)) {
        taken.push_back(r);
    }
    for (hwnd window : top_level_windows()) {
        if (window != except && window != windows.control_panel && window != windows.main_window &&
            is_window_visible(window) && get_window_rect(window, r)) {
            taken.push_back(r);
        }
    }
    return taken;
}

// The homes of the layout's windows, in layout_order, for a control panel
// and the frames of the windows, kept for the last few places of the panel
// (it is created at one and moved to its own): every window placed asks for
// them, and they change only with the panel, the frames or the work area.
struct layout_homes {
    rect panel;
    rect area;
    std::vector<rect> frames;
    std::vector<rect> homes;
};
constexpr std::size_t KEPT_LAYOUTS = 4;

const std::vector<rect>& homes_beside(const rect& panel) {
    static std::vector<layout_homes> known;
    std::vector<rect> frames;
    for (const laid_out_window& row : layout_order) {
        frames.push_back(template_frame(row.dialog));
    }
    const rect area = get_work_area();
    for (const layout_homes& kept : known) {
        if (kept.panel == panel && kept.area == area && kept.frames == frames) {
            return kept.homes;
        }
    }
    std::vector<rect> taken{panel};
    for (const rect& frame : frames) {
        taken.push_back(layout_place(frame, taken));
    }
    taken.erase(taken.begin());
    if (known.size() == KEPT_LAYOUTS) {
        known.erase(known.begin());
    }
    known.push_back({panel, area, std::move(frames), std::move(taken)});
    return known.back().homes;
}

// Where the pair's window sits in the full layout, for a window of the layout.
std::optional<rect> home_in_layout(const window_position& position) {
    rect panel;
    if (!get_window_rect(windows.control_panel, panel)) {
        return std::nullopt;
    }
    const std::vector<rect>& homes = homes_beside(panel);
    for (std::size_t i = 0; i < std::size(layout_order); ++i) {
        if (&(positions.*layout_order[i].position) == &position) {
            return homes[i];
        }
    }
    return std::nullopt;
}

rect laid_out_bounds(const window_position& position, const rect& bounds, hwnd window) {
    const std::vector<rect> taken = open_windows(window);
    if (const std::optional<rect> home = home_in_layout(position)) {
        const rect at = moved_to(bounds, home->left, home->top);
        const bool free = std::none_of(taken.begin(), taken.end(), [&at](const rect& o) {
            return at.left < o.right && o.left < at.right && at.top < o.bottom && o.top < at.bottom;
        });
        if (free && lies_on_work_area(at)) {
            return at;
        }
    }
    return layout_place(bounds, taken);
}

}  // namespace

rect placed_bounds(window_position& position, const rect& bounds, hwnd window) {
    const rect saved = moved_to(bounds, position.left, position.top);
    if (is_saved(position) && lies_on_work_area(saved)) {
        return saved;
    }
    const rect at = laid_out_bounds(position, bounds, window);
    position.left = static_cast<std::int16_t>(at.left);
    position.top = static_cast<std::int16_t>(at.top);
    return at;
}

void place_window(hwnd window, window_position& position) {
    rect bounds;
    get_window_rect(window, bounds);
    const rect at = placed_bounds(position, bounds, window);
    move_window(window, at.left, at.top, at.width(), at.height(), true);
}

void track_window_position(hwnd window, window_position& position) {
    rect bounds;
    if (get_window_rect(window, bounds)) {
        position.left = static_cast<std::int16_t>(bounds.left);
        position.top = static_cast<std::int16_t>(bounds.top);
    }
}
