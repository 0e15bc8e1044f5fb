// SPDX-License-Identifier: GPL-3.0-or-later
// The table of scenes and their stage functions. Every block shown comes from
// the simulator library; log files live in the run's scratch directory.
#include "scenes.h"

#include <cstring>

#include "common/app_windows.h"
#include "common/block.h"
#include "desktop_scenes.h"
#include "graph/graph_window.h"
#include "intake/router.h"
#include "platform/platform.h"
#include "recording/logging.h"
#include "resources/file_selection_ids.h"
#include "resources/filters_ids.h"
#include "resources/panel_ids.h"
#include "resources/playback_ids.h"
#include "resources/select_graph_ids.h"
#include "scene_data.h"
#include "shell/control_panel.h"
#include "sim/housekeeping.h"

namespace {

constexpr double mid_pass = 1800;  // seconds into the pass of the display scenes

// The graph window at a size where the axis labels and a pass read well.
constexpr int graph_width = 560;
constexpr int graph_height = 380;

// The index of the first list entry that starts with `prefix`, or -1.
int list_index(hwnd dialog, int id, const char* prefix) {
    const window_record* list = find_window(get_dlg_item(dialog, id));
    if (list == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        if (list->items[i].rfind(prefix, 0) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void open_display(int box) {
    click_panel(box);
    route_sample_block(pass_housekeeping(mid_pass));
    tidy_windows();
}

// Playback of the simulated pass, started as a user would: the log file
// dropped on the control panel.
void play_pass(int steps) {
    user::drop_files(windows.control_panel, {pass_log_path()});
    settle();
    for (int i = 0; i < steps; ++i) {
        user::click(windows.playback_window, PLAYBACK_NEXT_BUTTON);
        settle();
    }
}

// "Graph" on the Playback window, then "&Load" and the entry that starts with
// `entry`; with `pictures`, the pictures are taken with the dialog showing
// and the dialog is cancelled.
void load_graph(const char* entry, bool pictures) {
    play_pass(3);
    user::click(windows.playback_window, PLAYBACK_GRAPH_BUTTON);
    settle();
    user::resize(windows.graph_window, graph_width, graph_height);
    settle();
    tidy_windows();
    answer_modal(SELECT_GRAPH_DIALOG, [entry, pictures](hwnd dialog) {
        const int index = list_index(dialog, SELECT_GRAPH_LIST, entry);
        user::select_entry(dialog, SELECT_GRAPH_LIST, index);
        if (pictures) {
            tidy_windows();
            take_pictures();
            user::click(dialog, IDCANCEL);
        } else {
            user::click(dialog, IDOK);
        }
    });
    user::choose_menu_item(windows.graph_window, CMD_LOAD);
    settle();
}

void stage_panel() {}

void stage_panel_temperature_message() {
    click_panel(PANEL_TEMP_BOX);
    click_panel(PANEL_K_RADIO);
    route_sample_block(pass_housekeeping(mid_pass));
    route_sample_block(pass_bulletin('K', 12, mid_pass));
    tidy_windows();
}

void stage_status() {
    open_display(PANEL_STATUS_BOX);
}
void stage_navigation() {
    open_display(PANEL_NAV_BOX);
}
void stage_power() {
    open_display(PANEL_POWER_BOX);
}
void stage_temperature() {
    open_display(PANEL_TEMP_BOX);
}

void stage_all_displays() {
    for (int id : {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX}) {
        click_panel(id);
    }
    click_panel(PANEL_RAW_RADIO);
    route_sample_block(pass_housekeeping(mid_pass));
    tidy_windows();
}

// Every frame byte of both frames set to one value: the ends of each field's
// range, so that the longest texts (negative currents, signed words of six
// characters, dates far ahead) show whether anything is clipped.
void show_extremes(std::uint8_t value) {
    for (int id : {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX}) {
        click_panel(id);
    }
    sim_block block = pass_housekeeping(mid_pass);
    for (unsigned n = 0; n < 128; ++n) {
        set_frame_byte(block, n, value, hk_frame::main);
        set_frame_byte(block, n, value, hk_frame::events);
    }
    route_sample_block(block);
    tidy_windows();
}

void stage_extremes_00() {
    show_extremes(0x00);
}
void stage_extremes_80() {
    show_extremes(0x80);
}
void stage_extremes_ff() {
    show_extremes(0xFF);
}

void stage_options() {
    click_panel(PANEL_OPTIONS_BOX);
    tidy_windows();
}

void stage_playback() {
    play_pass(5);
    tidy_windows();
}

// "Log Input" accepts the default name in the scratch directory; then blocks
// arrive and are logged as reception logs them.
void stage_logging() {
    change_directory(scene_directory());
    answer_modal(FILE_SELECTION_DIALOG, [](hwnd dialog) { user::click(dialog, IDOK); });
    click_panel(PANEL_LOG_INPUT_BOX);
    for (int i = 0; i < 12; ++i) {
        const sim_block block = pass_housekeeping(60.0 * i);
        std::memcpy(intake.rx_block, block.data(), DATA_BLOCK_SIZE);
        log_block();
        route_block();
        settle();
    }
    tidy_windows();
}

void stage_filters() {
    play_pass(2);
    tidy_windows();
    answer_modal(FILTERS_DIALOG, [](hwnd dialog) {
        tidy_windows();
        take_pictures();
        user::click(dialog, IDCANCEL);
    });
    user::click(windows.playback_window, PLAYBACK_FILTERS_BUTTON);
    settle();
}

// "Playback" in a directory of log files: one file chosen by a click.
void stage_select_file() {
    change_directory(make_log_directory());
    answer_modal(FILE_SELECTION_DIALOG, [](hwnd dialog) {
        user::select_entry(dialog, SELECT_FILE_FILE_LIST,
                           list_index(dialog, SELECT_FILE_FILE_LIST, "T261221"));
        tidy_windows();
        take_pictures();
        user::click(dialog, IDCANCEL);
    });
    click_panel(PANEL_PLAYBACK_BOX);
}

void stage_graph_housekeeping() {
    load_graph("Temp - Pan 1", false);
}
void stage_graph_wod() {
    load_graph("WOD Ch 034 [22/12/26 0530]", false);
}
void stage_select_graph() {
    load_graph("WOD Ch 034 [22/12/26 0530]", true);
}

// One row per scene; scripts/screenshots runs each in its own process.
const std::vector<scene> scenes = {
    {"panel", "the control panel alone, as the program starts", stage_panel},
    {"panel-temperature-message",
     "the control panel with the Temperature and message windows open, after a Q and a K block",
     stage_panel_temperature_message},
    {"status", "the Status window after a simulated housekeeping block", stage_status},
    {"navigation", "the Navigation window after a simulated housekeeping block", stage_navigation},
    {"power", "the Power window after a simulated housekeeping block", stage_power},
    {"temperature", "the Temperature window after a simulated housekeeping block",
     stage_temperature},
    {"displays", "every housekeeping display and the raw message window", stage_all_displays},
    {"extremes-00", "every display with all frame bytes 0x00", stage_extremes_00},
    {"extremes-80", "every display with all frame bytes 0x80", stage_extremes_80},
    {"extremes-ff", "every display with all frame bytes 0xFF", stage_extremes_ff},
    {"options", "the options dialog", stage_options},
    {"playback", "the Playback window, a simulated pass dropped on the panel and stepped",
     stage_playback},
    {"logging", "the Logging window while twelve blocks are logged", stage_logging},
    {"filters", "the Filters dialog over a playback", stage_filters},
    {"select-file", "the Select File dialog in a directory of log files", stage_select_file},
    {"graph-housekeeping", "the graph of one housekeeping channel over the simulated pass",
     stage_graph_housekeeping},
    {"graph-wod", "the graph of a whole-orbit data set spanning three orbits", stage_graph_wod},
    {"select-graph", "the Select Graph dialog: the channels and the pass's WOD sets",
     stage_select_graph},
    {"long-names", "Select File in a deep directory of passes with long, alike names",
     stage_long_names},
    {"utf8-names", "Select File listing UTF-8 names over a UTF-8 name playing back",
     stage_utf8_names},
    {"six-digit-counts", "Playback at block 123456 of 123456 and Logging at 123456 blocks",
     stage_six_digit_counts},
    {"panel-near-edge", "the control panel at the screen's corner, Select File opened from it",
     stage_panel_near_edge},
};

}  // namespace

const std::vector<scene>& all_scenes() {
    return scenes;
}
