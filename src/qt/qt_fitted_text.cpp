// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_fitted_text.h"

#include <QFontMetrics>

namespace {

int width_of(const QString& text, const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(text);
}

// The sum of the characters' own advances, without shaping the text: never
// less than the shaped width but for a rare kerning pair that widens, and a
// fraction of its cost. Most values fit by this measure alone.
bool surely_fits(const QString& text, const QFont& font, int room) {
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QChar c : text) {
        width += metrics.horizontalAdvance(c);
        if (width > room) {
            return false;
        }
    }
    return true;
}

}  // namespace

fitted_text fit_text(const QString& text, const QFont& base, int room, bool path) {
    fitted_text fitted{text, base, false};
    if (text.isEmpty() || surely_fits(text, base, room) || width_of(text, base) <= room) {
        return fitted;
    }
    if (!path) {
        // Widths follow the stretch closely; the first guess is refined a
        // step at a time because hinting rounds each glyph.
        const int start = base.stretch() > 0 ? base.stretch() : 100;
        int stretch = std::max(min_fit_stretch, start * room / width_of(text, base));
        fitted.font.setStretch(stretch);
        while (stretch > min_fit_stretch && width_of(text, fitted.font) > room) {
            fitted.font.setStretch(--stretch);
        }
        if (width_of(text, fitted.font) <= room) {
            return fitted;
        }
    }
    const QFontMetrics metrics(fitted.font);
    fitted.shown = metrics.elidedText(text, path ? Qt::ElideMiddle : Qt::ElideRight, room);
    fitted.shortened = true;
    return fitted;
}
