// The placement rule for saved positions, and the pairs every window shares.
#include "common/positions.h"

#include "platform/messages.h"
#include "platform/window.h"
#include "platform/work_area.h"

// Written by load_settings, the windows' placement and their move handling.
window_positions positions;

namespace {

constexpr int SCREEN_MARGIN = 10;
constexpr std::int16_t FALLBACK_POSITION = 10;

}  // namespace

bool apply_placement_rule(window_position& position) {
    const int screen_width = get_system_metrics(SM_CXSCREEN);
    const int screen_height = get_system_metrics(SM_CYSCREEN);
    if (position.left < 0 || position.top < 0 || position.left > screen_width - SCREEN_MARGIN ||
        position.top > screen_height - SCREEN_MARGIN) {
        position.left = FALLBACK_POSITION;
        position.top = FALLBACK_POSITION;
        return true;
    }
    return false;
}

rect placed_bounds(window_position& position, const rect& bounds) {
    apply_placement_rule(position);
    // The rule only catches corners off the screen; a window whose corner is
    // on it may still stick out past its right or bottom edge.
    return fit_on_work_area({position.left, position.top, position.left + bounds.width(),
                             position.top + bounds.height()});
}

void place_window(hwnd window, window_position& position) {
    rect bounds;
    get_window_rect(window, bounds);
    const rect at = placed_bounds(position, bounds);
    move_window(window, at.left, at.top, at.width(), at.height(), true);
}

void track_window_position(hwnd window, window_position& position) {
    rect bounds;
    if (get_window_rect(window, bounds)) {
        position.left = static_cast<std::int16_t>(bounds.left);
        position.top = static_cast<std::int16_t>(bounds.top);
    }
}
