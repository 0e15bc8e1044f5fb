// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and the message loop.
#include "common/app_windows.h"
#include "common/bwcc.h"
#include "common/settings_store.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "shell/app_state.h"
#include "shell/control_panel.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/working_directory.h"

// Written by start_zanvik and the main window's close-down.
shell_state shell;

namespace {

constexpr unsigned long MAIN_WINDOW_STYLE = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// With no directory set the program stays where it was started.
void enter_zanvik_directory() {
    set_zanvik_directory(read_setting_text(setting_id::zanvik_directory));
}

// Every start registers the class: there is no earlier instance to share it.
void register_main_window_class() {
    window_class cls;
    cls.name = MAIN_WINDOW_CLASS;
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.proc = main_window_proc;
    register_class(cls);
}

// The panel's initialisation runs inside the creation: it opens the serial
// port and places the panel and the main window.
void create_control_panel() {
    shell.panel_template = find_dialog_template(CONTROL_PANEL_DIALOG);
    if (shell.panel_template == nullptr) {
        return;
    }
    if (bwcc_create_dialog(CONTROL_PANEL_DIALOG, windows.main_window, control_panel_proc) == 0) {
        shell.panel_template = nullptr;
    }
}

}  // namespace

bool start_zanvik() {
    {
        // The settings read at start come from one read of the file, not one per key.
        const profile_snapshot settings_at_start;
        install_app_callbacks();
        enter_zanvik_directory();
        register_main_window_class();
        // The control library is part of the program, so there is nothing to load.
        load_settings();
        windows.main_window =
            create_window(MAIN_WINDOW_CLASS, "Zanvik", MAIN_WINDOW_STYLE, positions.main.left,
                          positions.main.top, MAIN_WINDOW_WIDTH, MAIN_WINDOW_HEIGHT, 0);
        if (windows.main_window == 0) {
            return false;
        }
        create_control_panel();
    }
    show_window(windows.main_window, SW_SHOWNORMAL);
    report_settings_file_problem(windows.main_window);
    return true;
}

void handle_loop_message(const message& msg) {
    // Only the control panel gets the dialog keyboard handling.
    if (windows.control_panel != 0 && is_window(windows.control_panel) &&
        is_dialog_message(windows.control_panel, msg)) {
        return;
    }
    translate_message(msg);
    dispatch_message(msg);
}

int run_message_loop() {
    message msg;
    while (get_message(msg)) {
        handle_loop_message(msg);
    }
    return quit_exit_code();
}
