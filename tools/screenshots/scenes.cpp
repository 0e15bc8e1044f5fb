#include "scenes.h"

#include <algorithm>
#include <cstring>

#include "intake/block.h"
#include "intake/router.h"
#include "platform/platform.h"
#include "shell/app_windows.h"
#include "shell/control_panel.h"

namespace {

void stage_panel() {}

void stage_panel_temperature_message() {
    click_panel(PANEL_TEMP_BOX);
    click_panel(113);  // "K": the message window, showing K blocks
    const std::vector<std::uint8_t> hk = sample_housekeeping_block();
    route_sample_block(hk.data());
    const std::vector<std::uint8_t> text =
        sample_text_block('K', "K ZANVIK GROUND STATION - ORBIT 1234 - ALL SYSTEMS NOMINAL");
    route_sample_block(text.data());
    tidy_windows();
}

void stage_all_displays() {
    for (int id : {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX}) {
        click_panel(id);
    }
    click_panel(111);  // "Raw"
    const std::vector<std::uint8_t> hk = sample_housekeeping_block();
    route_sample_block(hk.data());
    tidy_windows();
}

void stage_options() {
    click_panel(PANEL_OPTIONS_BOX);
    tidy_windows();
}

// One row per scene; scripts/screenshots runs each in its own process.
const std::vector<scene> scenes = {
    {"panel", "the control panel alone, as the program starts", stage_panel},
    {"panel-temperature-message",
     "the control panel with the Temperature and message windows open, after a Q and a K block",
     stage_panel_temperature_message},
    {"displays", "every housekeeping display and the raw message window", stage_all_displays},
    {"options", "the options dialog", stage_options},
};

}  // namespace

const std::vector<scene>& all_scenes() {
    return scenes;
}

void settle() {
    for (int round = 0; round < 100; ++round) {
        int handled = 0;
        message msg;
        while (handled < 10000 && peek_message(msg)) {
            if (msg.id == WM_QUIT) {
                return;
            }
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

void route_sample_block(const std::uint8_t* block) {
    std::memcpy(intake.rx_block, block, BLOCK_SIZE);
    route_block();
    settle();
}

std::vector<std::uint8_t> sample_housekeeping_block() {
    std::vector<std::uint8_t> block(BLOCK_SIZE, 0);
    block[0] = 'Q';
    // Frame bytes vary a little so that the fields show different values.
    for (std::size_t i = 256; i < BLOCK_SIZE; ++i) {
        block[i] = static_cast<std::uint8_t>(96 + (i * 37) % 64);
    }
    return block;
}

std::vector<std::uint8_t> sample_text_block(char type, const std::string& first_line) {
    static const char* const lines[] = {
        "",
        "SPIN 12.4 RPM   SUN ANGLE 87 DEG   BATTERY 14.1 V   MODE 3",
        "NEXT PASS 14:32 UTC OVER STATION 2, ELEVATION 54 DEG",
        "WOD CHANNEL 21 SCHEDULED FOR ORBIT 1235",
        "COMMAND LOG: 17 ACCEPTED, 0 REJECTED",
        "TEMPERATURES WITHIN LIMITS",
        "TRANSPONDER B ON, TX POWER NOMINAL",
        "END OF MESSAGE ------------------------------------------------",
    };
    std::vector<std::uint8_t> block(BLOCK_SIZE, ' ');
    for (int i = 0; i < 8; ++i) {
        const std::string text = i == 0 ? first_line : lines[i];
        std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 64), block.begin() + 64 * i);
    }
    block[0] = static_cast<std::uint8_t>(type);
    return block;
}
