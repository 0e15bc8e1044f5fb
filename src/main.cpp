// The desktop program: the application's start-up and message loop on the Qt host.
#include <QApplication>

#include "platform/host.h"
#include "platform/open_file.h"
#include "qt/qt_host.h"
#include "resources/templates.h"
#include "shell/main_window.h"
#include "station/viewer_publishing.h"

int main(int argc, char** argv) {
    // A log write over a file size limit fails like a full disk, with a
    // message, instead of ending the program.
    ignore_file_size_signal();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zanvik"));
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
        exit_code = run_message_loop();
        stop_viewer_publishing();
    }
    set_host(nullptr);  // nothing may reach the Qt host once it is gone
    return exit_code;
}
