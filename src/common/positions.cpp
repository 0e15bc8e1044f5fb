// The placement rule for saved positions, and the pairs every window shares.
#include "common/positions.h"

#include "platform/messages.h"
#include "platform/window.h"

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

void place_window(hwnd window, window_position& position) {
    apply_placement_rule(position);
    rect bounds;
    get_window_rect(window, bounds);
    move_window(window, position.left, position.top, bounds.width(), bounds.height(), true);
}

void track_window_position(hwnd window, window_position& position) {
    rect bounds;
    if (get_window_rect(window, bounds)) {
        position.left = static_cast<std::int16_t>(bounds.left);
        position.top = static_cast<std::int16_t>(bounds.top);
    }
}
