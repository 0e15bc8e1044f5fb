#include "qt/qt_icon.h"

#include <QPainterPath>
#include <QPixmap>

void draw_zanvik_icon(QPainter& p, int size) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 48.0, size / 48.0);  // drawn on a 48 x 48 grid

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

    // The signal: an arc between dish and spacecraft.
    p.setPen(QPen(QColor(120, 230, 140), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(14, 8, 20, 20), 30 * 16, 60 * 16);

    // The mount: a post and a foot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(19, 30, 5, 12));
    p.drawRect(QRectF(11, 40, 21, 4));

    // The dish: a white bowl opening up-right, and its feed arm.
    p.save();
    p.translate(21, 29);
    p.rotate(40);  // the feed points up-right, at the spacecraft
    QPainterPath bowl;
    bowl.moveTo(-15, 0);
    bowl.quadTo(0, 16, 15, 0);
    bowl.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(bowl);
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 6), QPointF(0, -9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 90, 60));
    p.drawEllipse(QPointF(0, -10), 2.8, 2.8);
    p.restore();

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
