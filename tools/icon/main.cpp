// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik_icon DIRECTORY SIZE...: writes DIRECTORY/SIZExSIZE/apps/zanvik.png
// for each size, drawn by the same code as the windows' icon.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "qt/qt_icon.h"

namespace {

bool write_icon(const QString& directory, int size) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(directory).arg(size);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "zanvik_icon: cannot make %s\n", qPrintable(folder));
        return false;
    }
    // A QImage needs no display, so the icons render on a build machine without one.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw_zanvik_icon(painter, size);
    painter.end();
    const QString path = folder + QStringLiteral("/zanvik.png");
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "zanvik_icon: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("Usage: zanvik_icon DIRECTORY SIZE...\n", stderr);
        return 2;
    }
    const QString directory = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const std::string_view text = argv[i];
        int size = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (error != std::errc() || end != text.data() + text.size() || size < 8 || size > 1024) {
            std::fprintf(stderr, "zanvik_icon: bad size %s\n", argv[i]);
            return 2;
        }
        if (!write_icon(directory, size)) {
            return 1;
        }
    }
    return 0;
}
