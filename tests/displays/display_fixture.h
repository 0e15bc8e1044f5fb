// A fresh model for each display test: the headless host, the resources, empty
// blocks and closed windows, with helpers to fill frame bytes and open windows
// the way the control panel does (create the dialog, record its handle, decode).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "displays/decode_pass.h"
#include "displays/display_windows.h"
#include "headless/headless_host.h"
#include "platform/dialog.h"
#include "platform/message_loop.h"
#include "platform/window.h"
#include "resources/templates.h"
#include "shell/settings.h"
#include "support/app_test.h"

class display_test : public app_test {
protected:
    // Sets frame bytes of the main frame (or of the frame at `base`).
    static void set_frame(std::initializer_list<std::pair<int, int>> bytes,
                          int base = MAIN_FRAME_BASE) {
        for (const auto& [n, value] : bytes) {
            intake.housekeeping_block[base + n] = static_cast<std::uint8_t>(value);
        }
    }

    static hwnd open_status() {
        return windows.status_window = open(STATUS_DIALOG, status_window_proc);
    }
    static hwnd open_navigation() {
        return windows.navigation_window = open(NAVIGATION_DIALOG, navigation_window_proc);
    }
    static hwnd open_power() {
        return windows.power_window = open(POWER_DIALOG, power_window_proc);
    }
    static hwnd open_temperature() {
        return windows.temperature_window = open(TEMPERATURE_DIALOG, temperature_window_proc);
    }

    static std::string text(hwnd window, int id) { return get_dlg_item_text(window, id); }

    headless_host host;

private:
    static hwnd open(int dialog, window_proc proc) {
        const hwnd window = create_dialog(dialog, 0, proc);
        EXPECT_NE(window, 0) << "dialog " << dialog;
        return window;
    }
};

// Expected control texts, one row per control.
struct field_text {
    int id;
    const char* text;
};

inline void expect_fields(hwnd window, std::initializer_list<field_text> fields) {
    for (const field_text& field : fields) {
        EXPECT_EQ(get_dlg_item_text(window, field.id), field.text) << "control " << field.id;
    }
}
