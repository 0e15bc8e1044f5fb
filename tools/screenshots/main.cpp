// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik_screenshots: stages one scene of the program on the Qt host (the
// offscreen platform unless QT_QPA_PLATFORM names another) and writes
//   OUT/SCENE.png            the screen: every window at its place, framed
//   OUT/SCENE-N-CAPTION.png  each window's client area on its own
//   OUT/icon.png             the application icon at 16, 32 and 48 pixels
//
// Usage: zanvik_screenshots --list
//        zanvik_screenshots OUT SCENE
//        zanvik_screenshots --demo-layout WIDTH HEIGHT   (demo_layout.h)
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "common/settings_store.h"
#include "demo_layout.h"
#include "platform/platform.h"
#include "qt/qt_host.h"
#include "qt/qt_icon.h"
#include "resources/templates.h"
#include "scenes.h"
#include "shell/main_window.h"
#include "shell/settings.h"

namespace {

constexpr int title_height = frame_title_height;  // of the frame drawn around each window
constexpr int margin = 10;

QString file_part(const QString& caption) {
    QString part;
    for (QChar c : caption) {
        part.append(c.isLetterOrNumber() ? c.toLower() : QLatin1Char('-'));
    }
    return part.isEmpty() ? QStringLiteral("untitled") : part;
}

// A picture that cannot be written is reported: a scene must never go missing unseen.
bool save(const QImage& image, const QString& path) {
    if (image.save(path)) {
        return true;
    }
    std::fprintf(stderr, "zanvik_screenshots: cannot write %s\n", path.toLocal8Bit().constData());
    return false;
}

void draw_frame(QPainter& p, const QRect& client, const QString& caption) {
    const QRect frame = client.adjusted(-1, -title_height - 1, 1, 1);
    p.fillRect(frame, QColor(52, 72, 112));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    p.setFont(font);
    zanvik_icon().paint(&p, QRect(frame.left() + 4, frame.top() + 3, 16, 16));
    p.drawText(QRect(frame.left() + 24, frame.top(), frame.width() - 28, title_height),
               Qt::AlignVCenter | Qt::AlignLeft, caption);
}

// Each window's picture alone, and the whole screen with a frame drawn around
// every window where a window manager would put it.
bool write_pictures(const qt_host& host, const QString& out, const QString& scene) {
    const std::vector<QWidget*> tops = host.visible_top_levels();
    QRect screen;
    int n = 0;
    bool ok = true;
    for (QWidget* top : tops) {
        const QRect client(top->pos(), top->size());
        screen |= client.adjusted(-1, -title_height - 1, 1, 1);
        const QString name = QStringLiteral("%1/%2-%3-%4.png")
                                 .arg(out, scene)
                                 .arg(++n)
                                 .arg(file_part(top->windowTitle()));
        ok = save(top->grab().toImage(), name) && ok;
    }
    // The screen's work area shows a shade lighter than what lies beyond it,
    // so a window that leaves the screen is seen to.
    const rect area = get_work_area();
    const QRect work(area.left, area.top, area.width(), area.height());
    screen = (screen | work).adjusted(-margin, -margin, margin, margin);
    QImage picture(screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(0, 80, 90));
    QPainter p(&picture);
    p.translate(-screen.topLeft());
    p.fillRect(work, QColor(0, 110, 120));
    for (QWidget* top : tops) {
        const QRect client(top->pos(), top->size());
        draw_frame(p, client, top->windowTitle());
        p.drawPixmap(client.topLeft(), top->grab());
    }
    p.end();
    ok = save(picture, QStringLiteral("%1/%2.png").arg(out, scene)) && ok;
    std::printf("%s: %d window(s)\n", scene.toLocal8Bit().constData(), n);
    return ok;
}

// The icon at its three sizes, side by side, and each enlarged four times so
// that a person can judge the small ones pixel by pixel.
bool write_icon(const QString& out) {
    const int sizes[] = {16, 32, 48};
    QImage sheet(4 * (16 + 32 + 48) + 4 * 10, 4 * 48 + 20, QImage::Format_RGB32);
    sheet.fill(QColor(230, 230, 230));
    QPainter p(&sheet);
    int x = 10;
    for (int size : sizes) {
        const QPixmap pixmap = zanvik_icon().pixmap(size, size);
        p.drawPixmap(QRect(x, 10, 4 * size, 4 * size), pixmap);
        x += 4 * size + 10;
    }
    p.end();
    return save(sheet, QStringLiteral("%1/icon.png").arg(out));
}

// Where take_pictures writes; set by main before the scene is staged.
struct picture_job {
    qt_host* host = nullptr;
    QString out;
    QString scene;
    bool taken = false;
    bool ok = true;
};
picture_job job;  // written by main and take_pictures

const scene* find_scene(const std::string& name) {
    for (const scene& s : all_scenes()) {
        if (name == s.name) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace

void take_pictures() {
    settle();
    job.host->process_events();  // let every widget paint its latest state
    job.ok = write_pictures(*job.host, job.out, job.scene) && job.ok;
    job.taken = true;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const scene& s : all_scenes()) {
            std::printf("%s\t%s\n", s.name, s.description);
        }
        return 0;
    }
    const bool layout = argc == 4 && std::string(argv[1]) == "--demo-layout";
    if (!layout && (argc != 3 || !find_scene(argv[2]))) {
        std::fprintf(stderr,
                     "usage: zanvik_screenshots --list | OUT SCENE | --demo-layout WIDTH HEIGHT\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // A settings directory of its own, so the pictures never depend on (or
    // change) the user's settings, and a port that cannot open.
    QTemporaryDir settings;
    set_profile_directory(settings.path().toStdString());
    settings_writer().write_text(setting_id::port_device,
                                 settings.filePath("no-port").toStdString(), 1);

    demo_screen_host host(layout ? std::atoi(argv[2]) : 0, layout ? std::atoi(argv[3]) : 0);
    host.set_undrawn_class(MAIN_WINDOW_CLASS);
    host.answer_message_boxes(true);
    set_host(&host);
    install_zanvik_resources();
    if (!start_zanvik()) {
        std::fprintf(stderr, "zanvik_screenshots: the program did not start\n");
        return 1;
    }
    settle();
    if (layout) {
        const bool ok = print_demo_layout();
        reset_windows();
        host.process_events();
        set_host(nullptr);
        return ok ? 0 : 1;
    }
    job.host = &host;
    // Absolute: scenes change the working directory before they take pictures.
    job.out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    job.scene = QString::fromLatin1(argv[2]);
    if (!QDir().mkpath(job.out)) {
        std::fprintf(stderr, "zanvik_screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    find_scene(argv[2])->stage();
    if (!job.taken) {
        take_pictures();
    }
    const bool ok = job.ok && write_icon(job.out);
    reset_windows();
    host.process_events();
    set_host(nullptr);
    return ok ? 0 : 1;
}
