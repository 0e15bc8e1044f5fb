#include "demo_layout.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/app_windows.h"
#include "common/settings_store.h"
#include "platform/platform.h"
#include "recording/logging.h"
#include "resources/panel_ids.h"
#include "scene_data.h"
#include "scenes.h"
#include "shell/settings.h"

namespace {

// Room for a window manager's frame: its title bar above, borders round it.
constexpr int frame_above = 36;
constexpr int frame_beside = 12;
constexpr int panel_corner = 10;

void open_every_placed_window() {
    for (int id : {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX,
                   PANEL_RAW_RADIO, PANEL_OPTIONS_BOX}) {
        click_panel(id);
    }
    user::drop_files(windows.control_panel, {pass_log_path()});
    settle();
    std::uint64_t cut = 0;
    open_log_file(scene_directory() + "/LAYOUT.DAT", cut);
    settle();
}

// Columns to the right of the panel, each as tall as the screen allows.
void set_in_columns(int screen_width, int screen_height) {
    user::move(windows.control_panel, panel_corner, panel_corner);
    settle();
    rect panel;
    get_window_rect(windows.control_panel, panel);
    const int top = panel.top;
    int x = panel.right + frame_beside;
    int y = top;
    int column_right = x;
    for (hwnd window : {windows.status_window, windows.navigation_window, windows.power_window,
                        windows.temperature_window, windows.message_window, windows.playback_window,
                        windows.logging_window, windows.options_window}) {
        rect r;
        if (window == 0 || !get_window_rect(window, r)) {
            continue;
        }
        if (y > top && y + r.height() > screen_height) {
            x = column_right + frame_beside;
            y = top;
        }
        if (x + r.width() > screen_width) {
            std::fprintf(stderr, "zanvik_screenshots: the screen is too small for a tidy layout\n");
        }
        user::move(window, x, y);
        settle();
        column_right = std::max(column_right, x + r.width());
        y += r.height() + frame_above;
    }
}

}  // namespace

bool print_demo_layout(int screen_width, int screen_height) {
    open_every_placed_window();
    set_in_columns(screen_width, screen_height);
    save_settings();
    std::printf("[Windows]\n");
    using enum setting_id;
    for (const setting_id id : {main_left, main_top, com_left, com_top, nav_left, nav_top, pwr_left,
                                pwr_top, temp_left, temp_top, msg_left, msg_top, option_left,
                                option_top, play_left, play_top, logging_left, logging_top}) {
        std::printf("%s=%d\n", setting_of(id).key, read_setting(id));
    }
    return true;
}
