// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh model for each display test: the headless host, the resources, empty
// blocks and closed windows, with helpers to fill frame bytes and open windows
// the way the control panel does (create the dialog, record its handle, decode).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
#include "platform/messages.h"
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

// Reading a window's template as a person reads the window: the fixed texts
// inside a group box, and what stands to the right of a label on its row.
inline const control_template* find_shade(int dialog, int shade_id) {
    for (const control_template& c : zanvik_dialog(dialog)->controls) {
        if (c.kind == control_kind::shade && c.id == shade_id) {
            return &c;
        }
    }
    return nullptr;
}

inline bool lies_inside(const control_template& c, const control_template& shade) {
    return c.kind != control_kind::shade && c.x >= shade.x && c.y >= shade.y &&
           c.x + c.width <= shade.x + shade.width && c.y + c.height <= shade.y + shade.height;
}

// The static texts that the template itself gives a text (labels, units,
// separators) inside the group box, sorted.
inline std::vector<std::string> fixed_texts_inside(int dialog, int shade_id) {
    std::vector<std::string> texts;
    const control_template* shade = find_shade(dialog, shade_id);
    if (shade == nullptr) {
        return texts;
    }
    for (const control_template& c : zanvik_dialog(dialog)->controls) {
        if (c.kind == control_kind::static_text && !c.text.empty() && lies_inside(c, *shade)) {
            texts.push_back(c.text);
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The controls on the row of the label `text` inside the group box, right of
// the label, from left to right.
inline std::vector<const control_template*> row_right_of(int dialog, int shade_id,
                                                         const std::string& text) {
    std::vector<const control_template*> row;
    const control_template* shade = find_shade(dialog, shade_id);
    const auto& controls = zanvik_dialog(dialog)->controls;
    const auto label = std::find_if(controls.begin(), controls.end(), [&](const auto& c) {
        return c.text == text && shade != nullptr && lies_inside(c, *shade);
    });
    if (label == controls.end()) {
        return row;
    }
    for (const control_template& c : controls) {
        if (lies_inside(c, *shade) && c.y == label->y && c.x > label->x) {
            row.push_back(&c);
        }
    }
    std::sort(row.begin(), row.end(), [](const auto* a, const auto* b) { return a->x < b->x; });
    return row;
}
