// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program: the command line, then the application's start-up
// and message loop on the Qt host.
#include <QApplication>
#include <cstdio>

#include "archive/viewer_archiving.h"
#include "common/app_windows.h"
#include "common/standard_output.h"
#include "common/version_text.h"
#include "platform/host.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/open_file.h"
#include "platform/stop_signal.h"
#include "qt/qt_host.h"
#include "resources/templates.h"
#include "shell/command_line.h"
#include "shell/main_window.h"
#include "shell/panel_handlers.h"
#include "station/viewer_publishing.h"
#include "trend/trend_opening.h"

namespace {

// --help, --version and usage errors end here, before any window exists;
// -1 means the program is to run.
int answer_without_window(const command_line& command) {
    switch (command.action) {
        case command_action::help:
            return print_text("zanvik", zanvik_help_text());
        case command_action::version:
            return print_text("zanvik", version_text("zanvik"));
        case command_action::usage_error:
            std::fprintf(stderr, "zanvik: %s (try --help)\n", command.error.c_str());
            return 2;
        case command_action::run:
            break;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const command_line command = parse_command_line(argc, argv);
    if (const int answered = answer_without_window(command); answered >= 0) {
        return answered;
    }
    // A log write over a file size limit fails like a full disk, with a
    // message, instead of ending the program.
    ignore_file_size_signal();
    // Qt sees only the program's name: a file name is never taken for one of its options.
    int qt_argc = 1;
    QApplication application(qt_argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zanvik"));
    QApplication::setDesktopFileName(QStringLiteral("org.zanvik.Zanvik"));
    // The program closes when its main window goes, not when Qt sees no window.
    QApplication::setQuitOnLastWindowClosed(false);

    qt_host desktop;
    // The control panel lies exactly over the main window and stands for it.
    desktop.set_undrawn_class(MAIN_WINDOW_CLASS);
    set_host(&desktop);
    install_zanvik_resources();
    int exit_code = 1;
    if (start_zanvik()) {
        start_viewer_publishing();
        start_viewer_archiving();
        install_trend_opening();
        if (!command.file.empty()) {
            play_file_at_start(command.file);
        }
        // A logout closes the program as its user would, so that the
        // window places are saved.
        handle_stop_signal([] { post_message(windows.main_window, WM_CLOSE, 0, 0); });
        exit_code = run_message_loop();
        handle_stop_signal(nullptr);
        stop_viewer_archiving();
        stop_viewer_publishing();
    }
    set_host(nullptr);  // nothing may reach the Qt host once it is gone
    return exit_code;
}
