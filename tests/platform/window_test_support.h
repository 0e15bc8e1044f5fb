// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the window-model tests: a host that records change
// notifications, procedures that log what they receive, and small templates.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "headless/headless_host.h"
#include "platform/dialog.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "platform/user_actions.h"
#include "platform/window.h"

namespace window_tests {

// Template numbers of the test dialogs and menu.
constexpr int CONTROLS_DIALOG = 100;  // every control kind, visible, system font
constexpr int PLAIN_DIALOG = 101;     // OK and Cancel, not visible, "MS Sans Serif"
constexpr int DEFAULT_DIALOG = 102;   // a default button with id 7
constexpr int TEST_MENU = 5;

// Control ids of CONTROLS_DIALOG.
constexpr int RADIO_A1 = 11, RADIO_A2 = 12, RADIO_A3 = 13;  // group A
constexpr int RADIO_B1 = 21, RADIO_B2 = 22;                 // group B
constexpr int AUTO_CHECK = 31, PLAIN_CHECK = 32;
constexpr int SORTED_LIST = 41, PLAIN_LIST = 42, QUIET_LIST = 43;
constexpr int UPPER_EDIT = 51;
constexpr int LABEL = 61;
constexpr int DEFAULT_BUTTON = 7;
// Menu ids of TEST_MENU.
constexpr int MENU_OPEN = 201, MENU_EXIT = 202, MENU_GRID = 301;

struct logged {
    hwnd window;
    unsigned id;
    wparam wp;
    lparam lp;
};

// What the procedures received, and what the test wants them to do.
struct proc_state {
    std::vector<logged> log;
    std::function<lresult(hwnd, unsigned, wparam, lparam)> hook;  // returns -2 to pass on
};
extern proc_state procs;

constexpr lresult PASS_ON = -2;

lresult logging_dialog_proc(hwnd window, unsigned id, wparam wp, lparam lp);
lresult logging_window_proc(hwnd window, unsigned id, wparam wp, lparam lp);

std::vector<logged> messages_of(unsigned id);
int count_of(unsigned id);

// Records every change notification.
class spy_host : public headless_host {
public:
    std::vector<std::pair<hwnd, window_change>> changes;
    // Whether find_window answered during the `destroyed` notification.
    std::vector<bool> record_seen_when_destroyed;

    spy_host() { mirrors_windows_ = true; }
    void window_changed(hwnd window, window_change what) override;
    bool changed(hwnd window, window_change what) const;
};

// A fresh model with the test templates and a window class "test" (menu:
// none) and "with menu" (TEST_MENU).
class window_test : public ::testing::Test {
protected:
    window_test();
    ~window_test() override;

    hwnd make_window(unsigned long style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, hwnd owner = 0);
    hwnd make_dialog(int number = CONTROLS_DIALOG, hwnd owner = 0, lparam init = 0);
    int check_of(hwnd dialog, int id) {
        return static_cast<int>(send_dlg_item_message(dialog, id, BM_GETCHECK, 0, 0));
    }
    lparam text_param(const char* text) { return reinterpret_cast<lparam>(text); }

    spy_host host;
};

}  // namespace window_tests
