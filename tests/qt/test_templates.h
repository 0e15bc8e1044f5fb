// SPDX-License-Identifier: GPL-3.0-or-later
// Small templates of the tests' own, with one control of every kind.
#pragma once

#include "platform/dialog.h"

constexpr int KINDS_DIALOG = 900;  // every control kind, system font
constexpr int FIXED_DIALOG = 901;  // a fixed-pitch ("Courier") dialog
constexpr int MODAL_DIALOG = 902;  // OK and Cancel only
constexpr int TEST_MENU = 950;
// The controls of KINDS_DIALOG, one of each kind (OK and Cancel are IDOK and IDCANCEL).
constexpr int KINDS_HELP_BUTTON = 998;  // a picture button drawing its Help face
constexpr int KINDS_AUTO_CHECK = 101;   // "Auto": an automatic check box
constexpr int KINDS_PLAIN_CHECK = 102;  // "Plain": the application sets its mark
constexpr int KINDS_RADIO_ONE = 110;    // "One", "Two", "Three": one group
constexpr int KINDS_RADIO_TWO = 111;
constexpr int KINDS_RADIO_THREE = 112;
constexpr int KINDS_LEFT_TEXT = 120;  // static texts, left, centred, right
constexpr int KINDS_CENTRED_TEXT = 121;
constexpr int KINDS_RIGHT_TEXT = 122;
constexpr int KINDS_FRAME = 130;        // a captioned frame
constexpr int KINDS_LINE = 131;         // a line
constexpr int KINDS_EDIT = 140;         // an upper-casing edit field
constexpr int KINDS_LIST = 150;         // a list box that notifies
constexpr int KINDS_PUSH_BUTTON = 160;  // "Push"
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
