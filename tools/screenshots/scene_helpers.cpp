// SPDX-License-Identifier: GPL-3.0-or-later
// The helpers of the stage functions: the message pump, clicks, routing a
// block and tidying the windows apart.
#include <algorithm>
#include <cstring>

#include "common/app_windows.h"
#include "common/block.h"
#include "intake/router.h"
#include "platform/platform.h"
#include "scenes.h"

// Gives stage functions their steps: act on a window or hand over a block, then pump messages
// until the effects have shown. The pump alternates between queued messages and the host's events,
// and ends after a round that found no message. Both loops are bounded, so windows that keep
// posting cannot hold it forever.
void settle() {
    for (int round = 0; round < 100; ++round) {
        int handled = 0;
        message msg;
        while (handled < 10000 && peek_message(msg)) {
            if (msg.id == WM_QUIT) {
                return;
            }
            // A message the panel takes as dialog input must not be dispatched a second time.
            if (!(windows.control_panel && is_window(windows.control_panel) &&
                  is_dialog_message(windows.control_panel, msg))) {
                translate_message(msg);
                dispatch_message(msg);
            }
            ++handled;
        }
        current_host().wait_for_events(current_host().now_ms());
        if (handled == 0) {
            return;
        }
    }
}

void tidy_windows() {
    rect panel;
    if (!get_window_rect(windows.control_panel, panel)) {
        return;
    }
    const int column_height = std::max(panel.bottom, get_system_metrics(SM_CYSCREEN));
    int x = panel.right + frame_gap;
    int y = panel.top;
    int column_right = x;
    for (hwnd window : top_level_windows()) {
        rect r;
        if (window == windows.control_panel || window == windows.main_window ||
            !is_window_visible(window) || !get_window_rect(window, r)) {
            continue;
        }
        // The first test keeps a window taller than the column at its top instead of opening
        // another column. With the top at 0 and a height of 768, a 380-high window puts the next
        // at 410; another 380 would reach 790, so it starts a new column.
        if (y > panel.top && y + r.height() > column_height) {
            x = column_right + frame_gap;  // a new column
            y = panel.top;
        }
        user::move(window, x, y);
        settle();
        column_right = std::max(column_right, x + r.width());
        y += r.height() + frame_title_height + frame_gap;
    }
}

void click_panel(int id) {
    user::click(windows.control_panel, id);
    settle();
}

void route_sample_block(const sim_block& block) {
    // `route_block` takes no argument, so the block must be in the intake buffer first.
    std::memcpy(intake.rx_block, block.data(), DATA_BLOCK_SIZE);
    route_block();
    settle();
}
