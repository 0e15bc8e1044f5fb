// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs built from templates of numbered controls.
//
// Templates are C++ data, looked up by number through the source installed with
// set_template_source. Sizes are dialog units: a dialog unit is a quarter of
// the font's average character width across and an eighth of its height down;
// the host says what those base units are for each font (host.h), so a template
// lays out the same wherever it runs. The template's size is the client area.
//
// A modeless dialog (create_dialog) returns its handle and lives until
// destroyed. A modal dialog (dialog_box) disables its owner and runs a nested
// message loop until its procedure calls end_dialog; the owner is enabled again
// before dialog_box returns. Modal dialogs nest.
#pragma once

#include <string>
#include <vector>

#include "types.h"
#include "window.h"

struct control_template {
    int id = 0;
    control_kind kind = control_kind::static_text;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;     // dialog units
    unsigned long style = 0;                     // kind bits | WS_GROUP | WS_VISIBLE | ...
    button_bitmap bitmap = button_bitmap::none;  // a picture button's face
    bool file_name_text = false;                 // see window_record::file_name_text
};

struct dialog_template {
    int number = 0;
    std::string class_name = "bordlg";
    std::string caption;
    std::string font_name;  // "" for the system font
    int font_size = 0;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units; position relative to the owner
    unsigned long style = 0;                  // WS_*
    std::vector<control_template> controls;
};

struct menu_template {
    int number = 0;
    std::vector<menu_item> items;
};

using dialog_template_source = const dialog_template* (*)(int number);
using menu_template_source = const menu_template* (*)(int number);

void set_template_source(dialog_template_source dialogs, menu_template_source menus);
const dialog_template* find_dialog_template(int number);
const menu_template* find_menu_template(int number);

// Converts a template rectangle to pixels with the base units of a font.
rect dialog_units_to_pixels(const std::string& font_name, int font_size, int x, int y, int width,
                            int height);

// Creates the dialog and its controls, sends WM_INITDIALOG (wparam: the first
// control; lparam: init_param) and shows it if the template says WS_VISIBLE.
// Returns 0 when the template does not exist.
hwnd create_dialog(int template_number, hwnd owner, window_proc proc, lparam init_param = 0);
// Runs the dialog modally; returns the end_dialog result, or -1 when the
// template does not exist.
int dialog_box(int template_number, hwnd owner, window_proc proc, lparam init_param = 0);
// Ends a modal dialog's loop with `result` (the loop is woken if it waits);
// a modeless dialog is only hidden.
bool end_dialog(hwnd dialog, int result);

// Keyboard handling of a dialog: Enter becomes WM_COMMAND IDOK (or the default
// button's id) and Escape WM_COMMAND IDCANCEL, sent to the dialog. Returns true
// when the message was for the dialog or one of its controls and is taken.
bool is_dialog_message(hwnd dialog, const struct message& msg);
