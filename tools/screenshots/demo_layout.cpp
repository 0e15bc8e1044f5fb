// SPDX-License-Identifier: GPL-3.0-or-later
#include "demo_layout.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/app_windows.h"
#include "common/settings_store.h"
#include "platform/platform.h"
#include "recording/logging.h"
#include "resources/panel_ids.h"
#include "scene_data.h"
#include "scenes.h"
#include "shell/settings.h"

namespace {

// Opens the windows one after another, reports any overlap among them on standard error, then
// prints their stored positions as key=value lines. The numbers come from read_setting and not
// from the windows themselves, so the windows have to be open and save_settings has to run before
// the printing loop. A crowded screen only adds messages; the layout is still printed.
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

bool overlap(const rect& a, const rect& b) {
    // The comparisons are strict, so windows that merely touch do not count: with a.right and
    // b.left both 100, 100 < 100 fails.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Names each window that covers another: the screen had no free place for it.
bool report_crowding() {
    std::vector<std::pair<std::string, rect>> shown;
    for (hwnd window : top_level_windows()) {
        rect r;
        // The main window takes no part in the comparison, nor do hidden windows or those whose
        // rectangle cannot be read.
        if (window != windows.main_window && is_window_visible(window) &&
            get_window_rect(window, r)) {
            shown.emplace_back(get_window_text(window), r);
        }
    }
    bool tidy = true;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Starting at i + 1 tests each pair once and never a window against itself: three windows
        // give 0-1, 0-2 and 1-2.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (overlap(shown[i].second, shown[j].second)) {
                std::fprintf(stderr,
                             "zanvik_screenshots: no free place on this screen: %s covers %s\n",
                             shown[j].first.c_str(), shown[i].first.c_str());
                tidy = false;
            }
        }
    }
    return tidy;
}

}  // namespace

bool print_demo_layout() {
    open_every_placed_window();
    report_crowding();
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
