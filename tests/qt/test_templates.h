// Small templates of the tests' own, with one control of every kind.
#pragma once

#include "platform/dialog.h"

constexpr int KINDS_DIALOG = 900;  // every control kind, system font
constexpr int FIXED_DIALOG = 901;  // a fixed-pitch ("Courier") dialog
constexpr int MODAL_DIALOG = 902;  // OK and Cancel only
constexpr int TEST_MENU = 950;
// The picture buttons of KINDS_DIALOG that show a bitmap.
constexpr int KINDS_NEXT_BUTTON = 800;
constexpr int KINDS_LAST_BUTTON = 801;
constexpr int KINDS_PAUSE_BUTTON = 802;

const dialog_template* test_dialog(int number);
const menu_template* test_menu(int number);
void install_test_templates();

// What the tests' dialog procedure saw.
struct test_proc_log {
    std::vector<int> commands;       // WM_COMMAND ids, in order
    std::vector<int> notifications;  // their notification codes
    int drops = 0;                   // WM_DROPFILES received
    unsigned dropped_files = 0;      // files in the last drop
    int closes = 0;                  // WM_CLOSE received
    int paints = 0;                  // WM_PAINT received
};
extern test_proc_log test_log;  // written by the procedures below

// Records commands; OK and Cancel end a modal dialog; WM_CLOSE destroys.
lresult test_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp);
// An owner-drawn window: draws a diagonal line and a text; records commands.
lresult test_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
