// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_laid_out_text.h"

#include <QFont>
#include <QPaintDevice>
#include <QPointF>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <memory>
#include <unordered_map>

namespace {

// The flags placed here; any other goes to drawText.
constexpr int HANDLED_FLAGS = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop |
                              Qt::AlignBottom | Qt::AlignVCenter | Qt::TextDontClip |
                              Qt::TextSingleLine;

// A text drawText lays out as one plain line: no character it changes or
// gives a meaning of its own, and no trailing space (whose width it counts
// differently).
bool is_plain_line(const QString& text) {
    if (text.isEmpty() || text.back() == u' ') {
        return false;
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == u'&' || c == QChar(0x9c)) {
            return false;
        }
    }
    return true;
}

struct laid_out {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;  // of the line, as drawText places it
};

// The one line of the text in the font, laid out as drawText lays it out:
// left aligned, in the painter's direction, on a line too wide to break.
laid_out lay_out(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
    laid_out result;
    result.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    result.layout->setTextOption(option);
    result.layout->setCacheEnabled(true);
    result.layout->beginLayout();
    QTextLine line = result.layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    result.layout->endLayout();
    result.height = line.ascent() + line.descent();
    return result;
}

// The texts laid out for the painter's font, resolution and direction used
// last (painting is done on the one GUI thread); a few hundred at most, the
// labels of the windows painted lately.
const laid_out& laid_out_for(const QPainter& painter, const QString& text) {
    constexpr std::size_t MAX_KEPT = 512;
    static QFont kept_font;
    static int kept_dpi = 0;
    static Qt::LayoutDirection kept_direction = Qt::LeftToRight;
    static std::unordered_map<QString, laid_out> kept;
    const int dpi = painter.device()->logicalDpiY();
    if (!(kept_font == painter.font()) || kept_dpi != dpi ||
        kept_direction != painter.layoutDirection() || kept.size() >= MAX_KEPT) {
        kept.clear();
        kept_font = painter.font();
        kept_dpi = dpi;
        kept_direction = painter.layoutDirection();
    }
    auto found = kept.find(text);
    if (found == kept.end()) {
        found = kept.emplace(text, lay_out(text, kept_font, kept_direction)).first;
    }
    return found->second;
}

}  // namespace

void draw_laid_out_text(QPainter& painter, const QRect& area, int flags, const QString& text) {
    if ((flags & ~HANDLED_FLAGS) != 0 || !(flags & Qt::TextDontClip) || !is_plain_line(text) ||
        painter.layoutDirection() == Qt::RightToLeft || painter.pen().style() == Qt::NoPen ||
        painter.device() == nullptr) {
        painter.drawText(area, flags, text);
        return;
    }
    const laid_out& t = laid_out_for(painter, text);
    const QTextLine line = t.layout->lineAt(0);
    const QRectF r(area);
    qreal y = 0;
    if (flags & Qt::AlignBottom) {
        y = r.height() - t.height;
    } else if (flags & Qt::AlignVCenter) {
        y = (r.height() - t.height) / 2;
    }
    const qreal advance = line.horizontalAdvance();
    qreal x = 0;
    if (flags & Qt::AlignRight) {
        x = r.width() - advance;
    } else if (flags & Qt::AlignHCenter) {
        x = (r.width() - advance) / 2;
    }
    line.draw(&painter, QPointF(r.x() + x, r.y() + y));
}
