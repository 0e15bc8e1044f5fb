// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_icon.h"

#include <QPainterPath>
#include <QPixmap>

namespace {

// Below this size the full drawing's details (the arc, the feed arm, the
// post) blur into a speck: the small icons are drawn with their own shapes.
constexpr int SMALL_ICON_LIMIT = 32;

// The dish: a white bowl opening up-right at the spacecraft, centred at the
// painter's origin, `width` wide.
void draw_bowl(QPainter& p, double width) {
    QPainterPath bowl;
    bowl.moveTo(-width / 2, 0);
    bowl.quadTo(0, width / 2, width / 2, 0);
    bowl.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(bowl);
}

// 16, 22 and 24 pixels, on a 16 x 16 grid: a big dish on a foot and a
// spacecraft of three blocks, nothing thinner than a pixel.
void draw_small_icon(QPainter& p, int size) {
    p.scale(size / 16.0, size / 16.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 42, 88));
    p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);

    p.setBrush(QColor(255, 214, 64));
    p.drawRect(QRectF(11, 2, 3, 3));
    p.setBrush(QColor(120, 190, 255));
    p.drawRect(QRectF(9, 3, 2, 1));
    p.drawRect(QRectF(14, 3, 1.5, 1));

    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(3, 13, 8, 2));
    p.save();
    p.translate(6.5, 9.5);
    p.rotate(40);
    draw_bowl(p, 12);
    p.setBrush(QColor(255, 90, 60));
    p.drawEllipse(QPointF(0, -1.3), 1.6, 1.6);
    p.restore();
}

// 32 pixels and up, on a 48 x 48 grid.
void draw_full_icon(QPainter& p, int size) {
    p.scale(size / 48.0, size / 48.0);

    // Rounded dark-blue tile so the icon stands out on light and dark panels.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 42, 88));
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 8, 8);

    // The spacecraft: a body with two solar panels, top right.
    p.setBrush(QColor(255, 214, 64));
    p.drawRect(QRectF(33, 7, 7, 7));
    p.setBrush(QColor(120, 190, 255));
    p.drawRect(QRectF(26, 9, 6, 3));
    p.drawRect(QRectF(41, 9, 5, 3));

    // The signal: an arc round the feed, facing the spacecraft, below its panels.
    p.setPen(QPen(QColor(120, 230, 140), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(27.4 - 7, 21.3 - 7, 14, 14), 20 * 16, 60 * 16);

    // The mount: a post and a foot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(19, 30, 5, 12));
    p.drawRect(QRectF(11, 40, 21, 4));

    // The dish and its feed arm; the feed points up-right, at the spacecraft.
    p.save();
    p.translate(21, 29);
    p.rotate(40);
    draw_bowl(p, 30);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 6), QPointF(0, -9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 90, 60));
    p.drawEllipse(QPointF(0, -10), 2.8, 2.8);
    p.restore();
}

}  // namespace

void draw_zanvik_icon(QPainter& p, int size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (size < SMALL_ICON_LIMIT) {
        draw_small_icon(p, size);
    } else {
        draw_full_icon(p, size);
    }
    p.restore();
}

QIcon zanvik_icon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        draw_zanvik_icon(painter, size);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
