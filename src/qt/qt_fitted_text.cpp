#include "qt/qt_fitted_text.h"

#include <QFontMetrics>

namespace {

int width_of(const QString& text, const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(text);
}

}  // namespace

fitted_text fit_text(const QString& text, const QFont& base, int room, bool path) {
    fitted_text fitted{text, base, false};
    if (text.isEmpty() || width_of(text, base) <= room) {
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
