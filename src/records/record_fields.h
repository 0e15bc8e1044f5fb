// The value fields of the four housekeeping windows that a record carries:
// per window its key in JSON, its caption, and each field's control id with
// a readable name ("Voltage/BCR in") that is unique within the window.
// Every field a decoder writes into the window is listed, those written by
// another window's decoder (Sun Angle, VBat, Bat Net, B Tx, L Tx) included.
#pragma once

#include <span>

#include "common/app_windows.h"
#include "platform/types.h"

struct value_field {
    int id;
    const char* name;  // group and label
};

struct housekeeping_window {
    const char* key;      // "status", as in the JSON record
    const char* caption;  // "Status", the first part of a CSV column name
    hwnd window_handles::*handle;
    int panel_box;  // the control panel box that opens it
    std::span<const value_field> fields;
};

// Status, Navigation, Power, Temperature: the JSON and CSV order.
std::span<const housekeeping_window> housekeeping_windows();
