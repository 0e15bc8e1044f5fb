// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode-pictures: the picture writer of --png, the Qt paint of the
// window on Qt's offscreen platform, so that no display is needed.
#include <QGuiApplication>
#include <cstdio>

#include "decode_pictures.h"
#include "qt/qt_window_picture.h"

namespace {

// Qt's own notes about the offscreen platform (no runtime directory, no
// window manager) are no concern of a command-line run; failures are
// reported by the run itself, and fatal messages still end it.
void quiet_qt_notes(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "zanvik-decode: %s\n", text.toLocal8Bit().constData());
    }
}

}  // namespace

void install_picture_writer(headless_host& host) {
    if (QGuiApplication::instance() == nullptr) {
        qInstallMessageHandler(quiet_qt_notes);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "zanvik-decode";
        static char* argv[] = {name, nullptr};
        // Kept for the rest of the run: Qt must outlive every picture.
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
    }
    host.pictures = write_window_picture_file;
}

bool decode_pictures_here() {
    return true;
}

int run_picture_program(const char* const*) {
    return 1;  // never asked: this program paints them itself
}

// Under LeakSanitizer: fontconfig keeps a cache for the life of the process
// that it never frees; that is the library's way, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
