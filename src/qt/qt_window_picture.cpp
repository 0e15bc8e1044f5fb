// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_window_picture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QtMath>
#include <algorithm>

#include "platform/paint.h"
#include "platform/whole_file.h"
#include "platform/window.h"
#include "qt/qt_fonts.h"
#include "qt/qt_paint_surface.h"

namespace {

// Makes a window's picture away from the screen, as a PDF page or a PNG image, by having the
// window paint itself onto another device. write_window_picture_at chooses the format, builds the
// picture in a memory buffer and writes the finished bytes to the path. Both formats draw through
// paint_window_picture, which works in the window's own pixels, so the caller sets up its device
// or painter to match that unit first.
QSize client_size(hwnd window) {
    rect client;
    get_client_rect(window, client);
    // An empty client area counts as one pixel each way, since a QImage of zero size is null and
    // cannot be painted on.
    return QSize(std::max(1, client.width()), std::max(1, client.height()));
}

// A PDF page whose units are the screen's pixels, so that the fonts measure
// and draw exactly as on the screen.
bool write_pdf(hwnd window, QIODevice& out, std::string& error) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInch()) : 96;
    const QSize size = client_size(window);
    QPdfWriter writer(&out);
    writer.setResolution(dpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // A point is 1/72 inch, so at 96 dpi a window 960 pixels wide becomes 960 * 72 / 96 = 720
    // points, and at that resolution one painter unit is one window pixel.
    writer.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi),
                                 QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setCreator(QStringLiteral("ZANVIK"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = "the PDF cannot be made";
        return false;
    }
    paint_window_picture(window, painter);
    if (!painter.end()) {
        error = "the PDF cannot be made";
        return false;
    }
    return true;
}

}  // namespace

void paint_window_picture(hwnd window, QPainter& painter) {
    const window_record* record = find_window(window);
    if (record == nullptr) {
        return;
    }
    const QSize size = client_size(window);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);  // the class background
    // The surface goes when this function returns, and its destructor draws what is still pending;
    // callers can therefore end their painter straight afterwards.
    qt_paint_surface surface(painter, dialog_font(record->font_name, record->font_size));
    paint_window(window, surface);
}

qreal screen_pixel_ratio() {
    return qGuiApp != nullptr ? std::max<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0;
}

QImage window_image(hwnd window, qreal pixel_ratio) {
    const QSize size = client_size(window);
    // Rounded up so that no part of a pixel is cut off: 101 wide at 1.5 is 151.5 and gives 152.
    // The ratio set on the image lets the painter go on in window pixels.
    QImage image(QSize(qCeil(size.width() * pixel_ratio), qCeil(size.height() * pixel_ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(pixel_ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint_window_picture(window, painter);
    painter.end();
    return image;
}

bool write_window_picture_file(hwnd window, picture_format format, const std::string& path,
                               std::string& error) {
    return write_window_picture_at(window, format, path, error, 1.0);
}

bool write_window_picture_at(hwnd window, picture_format format, const std::string& path,
                             std::string& error, qreal pixel_ratio) {
    if (find_window(window) == nullptr) {
        error = "the window is gone";
        return false;
    }
    // The picture is made in memory and written through the file calls, so
    // that a failing disk is told with its reason, as every other save's is.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only the PNG depends on pixel_ratio; the PDF page keeps the window's size in its own units.
    if (format == picture_format::pdf) {
        if (!write_pdf(window, buffer, error)) {
            return false;
        }
    } else if (!window_image(window, pixel_ratio).save(&buffer, "PNG")) {
        error = "the PNG image cannot be made";
        return false;
    }
    buffer.close();
    return write_file_bytes(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}
