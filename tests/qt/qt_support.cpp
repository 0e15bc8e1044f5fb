// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_support.h"

#include <cstdlib>

void ensure_qt_application() {
    if (QApplication::instance()) {
        return;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // ctest sets it; a direct run may not
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among the exit-time destructors
    // would outlive parts of Qt it needs. The pointer keeps it reachable.
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    QApplication::setQuitOnLastWindowClosed(false);
}

void qt_test::SetUp() {
    ensure_qt_application();
    host_ = std::make_unique<qt_host>();
    host_->answer_message_boxes(true);
    set_host(host_.get());
    reset_windows();
}

void qt_test::TearDown() {
    reset_windows();
    host_->process_events();
    set_host(nullptr);  // the platform's idle host until the next test
    host_.reset();
}

void qt_test::settle() {
    for (int round = 0; round < 50; ++round) {
        host_->process_events();
        message msg;
        int handled = 0;
        while (handled < 1000 && peek_message(msg)) {
            translate_message(msg);
            dispatch_message(msg);
            ++handled;
        }
        if (handled == 0) {
            host_->process_events();
            return;
        }
    }
}

// Under LeakSanitizer: fontconfig keeps a cache for the life of the process
// that it never frees; that is the library's way, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
