// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_static_label.h"

#include <QPainter>
#include <QStyleOption>

// Paints a one-line plain text from a layout kept between paints, and leaves wrapped text and
// other text formats to QLabel. The layout is remade when the text or font differs from what it
// was made from. Position, clip and palette colour are worked out afresh for each such paint, so a
// change of them needs no new layout.
void static_label::paintEvent(QPaintEvent* event) {
    if (wordWrap() || textFormat() != Qt::PlainText) {
        QLabel::paintEvent(event);
        return;
    }
    const QString shown = text();
    if (shown.isEmpty()) {
        return;
    }
    if (shown != laid_out_text_ || font() != laid_out_font_) {
        laid_out_text_ = shown;
        laid_out_font_ = font();
        laid_out_.setText(shown);
        laid_out_.setTextFormat(Qt::PlainText);
        laid_out_.prepare(QTransform(), font());
    }
    // Placed as a label places its one line: the alignment in the contents
    // rectangle, a line's height tall.
    const QRect room = contentsRect();
    const QFontMetrics metrics(font());
    const int width = qCeil(laid_out_.size().width());
    const int height = metrics.height();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int x = room.left();
    if (align & Qt::AlignRight) {
        // QRect::right() is left + width - 1, so the 1 is added back: in a room 100 wide from 0, a
        // text 30 wide starts at 99 + 1 - 30 = 70.
        x = room.right() + 1 - width;
    } else if (align & Qt::AlignHCenter) {
        x = room.left() + (room.width() - width) / 2;
    }
    int y = room.top();
    if (align & Qt::AlignBottom) {
        y = room.bottom() + 1 - height;
    } else if (align & Qt::AlignVCenter) {
        y = room.top() + (room.height() - height) / 2;
    }
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(option.palette.color(foregroundRole()));
    painter.setClipRect(room);
    painter.drawStaticText(QPointF(x, y), laid_out_);
}
