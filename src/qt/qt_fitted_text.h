// SPDX-License-Identifier: GPL-3.0-or-later
// How a one-line static text is fitted to its rectangle. A text wider than
// its control is drawn condensed, as far as min_fit_stretch, so that a value
// shows whole (every digit of a 32-bit count); a path (SS_PATHELLIPSIS) keeps
// its ends and loses its middle instead, since the name at its end is what
// tells one file from another. Whatever still does not fit loses its end, and
// a text shown short carries the whole text as its tooltip.
#pragma once

#include <QFont>
#include <QString>

// The narrowest stretch a value is squeezed to, in percent of the regular width.
inline constexpr int min_fit_stretch = 60;

struct fitted_text {
    QString shown;
    QFont font;
    bool shortened = false;  // `shown` is not the whole text
};

fitted_text fit_text(const QString& text, const QFont& base, int room, bool path);
