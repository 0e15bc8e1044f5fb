// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping what a window shows: asking the person for a file name to save to,
// writing the window's picture to a file, and printing it.
//
// The host does the asking and the drawing. The Qt host uses its own file
// and print dialogs and paints the window through the same paint surface as
// on screen; the headless host answers from a script and records the
// requests, and writes pictures only through a writer that a test or tool
// installs. A window's picture is always its client area at its client size,
// painted by its own procedure.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "types.h"

// A file type offered in the save dialog: "PNG image" with extension "png".
struct save_file_type {
    std::string description;
    std::string extension;  // without the dot
};

struct save_file_choice {
    std::string path;
    int type = 0;  // the offered type chosen in the dialog
};

// Asks for a file name to save to; nothing when the person cancels.
std::optional<save_file_choice> ask_save_file_name(hwnd owner, const std::string& title,
                                                   const std::vector<save_file_type>& types,
                                                   const std::string& suggested_name);

enum class picture_format { png, pdf };

// Writes the window's picture to `path` (which must not be read meanwhile).
// False with a reason in `error` when that cannot be done.
bool write_window_picture(hwnd window, picture_format format, const std::string& path,
                          std::string& error);

enum class print_result { printed, cancelled, failed };

// Asks for a printer and prints the window's picture, fitted to the page.
print_result print_window(hwnd window, std::string& error);
// The page and printer settings that the next print uses.
void page_setup_dialog(hwnd owner);
void printer_setup_dialog(hwnd owner);
