// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_window.h"

#include "common/app_windows.h"
#include "common/archive_switch.h"
#include "common/bwcc.h"
#include "graph/extraction.h"
#include "graph/graph_file_menu.h"
#include "graph/graph_paint.h"
#include "graph/graph_state.h"
#include "graph/select_graph_dialog.h"
#include "graph/wod_channels.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "platform/work_area.h"

namespace {

void show_auto_scale_mark(hwnd window) {
    check_menu_item(window, CMD_AUTO_SCALE,
                    MF_BYCOMMAND | (graph.auto_scale == 1 ? MF_CHECKED : MF_UNCHECKED));
}

void toggle_auto_scale(hwnd window) {
    graph.auto_scale = graph.auto_scale == 1 ? 0 : 1;
    show_auto_scale_mark(window);
    // The samples stay; only the scale changes.
    invalidate(window, true);
}

void on_close(hwnd window) {
    discard_samples();
    destroy_window(window);
}

// The archive's trend of the channel plotted here (of a housekeeping row).
void open_trend_of_channel() {
    if (archive_option.open_trend) {
        const bool plotted = graph.selected_row != NO_ROW && graph.selected_row < WOD_CHANNEL_COUNT;
        archive_option.open_trend(plotted ? wod_channels[graph.selected_row].name : "");
    }
}

void on_command(hwnd window, int id) {
    switch (id) {
        case CMD_LOAD:
            bwcc_dialog_box(SELECT_GRAPH_DIALOG, window, select_graph_dialog_proc);
            break;
        case CMD_AUTO_SCALE:
            toggle_auto_scale(window);
            break;
        case CMD_SAVE:
            save_graph(window);
            break;
        case CMD_SAVE_AS:
            save_graph_as(window);
            break;
        case CMD_PRINT:
            print_graph(window);
            break;
        case CMD_PAGE_SETUP:
            graph_page_setup(window);
            break;
        case CMD_PRINTER_SETUP:
            graph_printer_setup(window);
            break;
        case CMD_EXIT:
            on_close(window);
            break;
        case CMD_TREND:
            open_trend_of_channel();
            break;
        default:
            break;  // "&New", "&Open..." and "&Append" are greyed and do nothing
    }
}

void grey_idle_items(hwnd window) {
    for (int id : {CMD_NEW, CMD_OPEN, CMD_APPEND}) {
        enable_menu_item(window, id, MF_BYCOMMAND | MF_GRAYED);
    }
    grey_file_items_without_graph(window);
}

// Beside the Playback window it plots from, so that the step buttons stay in
// sight, and clear of the control panel too: made smaller where the screen
// has no room for its full size, as long as a graph can still be read.
constexpr int GRAPH_MIN_WIDTH = 360;
constexpr int GRAPH_MIN_HEIGHT = 240;

void place_graph_window(hwnd window) {
    const hwnd playback = windows.playback_window;
    if (!fit_clear_of(window, {playback, windows.control_panel}, GRAPH_MIN_WIDTH,
                      GRAPH_MIN_HEIGHT)) {
        fit_clear_of(window, {playback}, GRAPH_MIN_WIDTH, GRAPH_MIN_HEIGHT);
    }
}

bool is_graph_command(int id) {
    return (id >= CMD_FILE_FIRST && id <= CMD_APPEND) || id == CMD_AUTO_SCALE || id == CMD_LOAD ||
           id == CMD_TREND;
}

}  // namespace

void open_graph_window() {
    // One graph window at most: a second would orphan the first's handle.
    if (windows.graph_window != 0 && is_window(windows.graph_window)) {
        show_window(windows.graph_window, is_iconic(windows.graph_window) ? SW_RESTORE : SW_SHOW);
        return;
    }
    window_class cls;
    cls.name = GRAPH_WINDOW_CLASS;
    cls.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    cls.proc = graph_window_proc;
    cls.menu = GRAPH_MENU;
    register_class(cls);  // already registered on a later call: fine
    const hwnd window =
        create_window(GRAPH_WINDOW_CLASS, "ZANVIK - Graph", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0);
    if (window == 0) {
        return;
    }
    windows.graph_window = window;
    // The flag outlives the window, so a reopened window shows its state.
    show_auto_scale_mark(window);
    grey_idle_items(window);
    place_graph_window(window);
    show_window(window, SW_SHOWNORMAL);
}

lresult graph_window_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_PAINT:
            paint_graph(window);
            return 0;
        case WM_SIZE:
            invalidate(window, true);  // the layout follows the client size
            return 0;
        case WM_COMMAND:
            if (is_graph_command(low_word(wp))) {
                on_command(window, low_word(wp));
                return 0;
            }
            break;
        case WM_INITMENU:
            grey_file_items_without_graph(window);
            return 0;
        case WM_CLOSE:
            on_close(window);
            return 0;
        case WM_DESTROY:
            clear_window_handle(windows.graph_window, window);
            return 0;
        default:
            break;
    }
    return default_window_proc(window, message, wp, lp);
}
