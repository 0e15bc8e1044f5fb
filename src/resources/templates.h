// SPDX-License-Identifier: GPL-3.0-or-later
// The system's resources: dialog templates and the graph window's menu, looked
// up by number. Each template lives in its own file (dialog_<n>.cpp).
#pragma once

#include "platform/dialog.h"

extern const dialog_template dialog_1;   // control panel
extern const dialog_template dialog_2;   // navigation
extern const dialog_template dialog_3;   // message window
extern const dialog_template dialog_4;   // playback
extern const dialog_template dialog_5;   // power
extern const dialog_template dialog_6;   // status
extern const dialog_template dialog_8;   // temperature
extern const dialog_template dialog_9;   // options
extern const dialog_template dialog_10;  // logging
extern const dialog_template dialog_13;  // block filters
extern const dialog_template dialog_14;  // file selection
extern const dialog_template dialog_20;  // select graph
extern const dialog_template dialog_21;  // serial device for a COM port
extern const dialog_template dialog_30;  // publish
extern const dialog_template dialog_31;  // trend channel and span
extern const menu_template menu_2;       // graph window
extern const menu_template menu_3;       // trend window

const dialog_template* zanvik_dialog(int number);
const menu_template* zanvik_menu(int number);
// Makes the templates above the ones create_dialog and dialog_box find.
void install_zanvik_resources();
