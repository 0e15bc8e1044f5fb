// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_output.h"

#include "platform/host.h"

// Passes each request for saving, picturing, printing or setup straight to the current host and
// hands its answer back unchanged, including a cancelled choice or the reason in `error`. The host
// is looked up on every call, so nothing here holds on to one that has been replaced.
std::optional<save_file_choice> ask_save_file_name(hwnd owner, const std::string& title,
                                                   const std::vector<save_file_type>& types,
                                                   const std::string& suggested_name) {
    return current_host().ask_save_file_name(owner, title, types, suggested_name);
}

bool write_window_picture(hwnd window, picture_format format, const std::string& path,
                          std::string& error) {
    return current_host().write_window_picture(window, format, path, error);
}

print_result print_window(hwnd window, std::string& error) {
    return current_host().print_window(window, error);
}

void page_setup_dialog(hwnd owner) {
    current_host().page_setup_dialog(owner);
}

void printer_setup_dialog(hwnd owner) {
    current_host().printer_setup_dialog(owner);
}
