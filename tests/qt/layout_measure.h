// SPDX-License-Identifier: GPL-3.0-or-later
// Where the Qt host draws each control's text, measured with the very fonts
// and style the widgets use, and the faults of a dialog's layout: a text that
// leaves its control's rectangle, runs into a neighbour's text, or crosses
// the frame that holds it.
#pragma once

#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "platform/types.h"

struct drawn_text {
    int id = 0;
    QString text;
    QRect control;  // the control's rectangle in the dialog's client area
    QRect ink;      // the text's line box as drawn (same coordinates)
    QRect glyphs;   // across as `ink`, down only as far as its glyphs reach
    bool frame = false;
    bool shortened = false;  // shows less than the control's text
};

// Every visible text of the dialog's controls. Edit fields and list boxes
// scroll their contents and are left out; picture buttons draw faces.
std::vector<drawn_text> drawn_texts(hwnd dialog);

// One line per fault, each naming the dialog's caption and the controls. A
// text shown short is a fault too, except in a path field (SS_PATHELLIPSIS)
// that carries the whole path as its tooltip.
std::vector<std::string> layout_faults(hwnd dialog);
