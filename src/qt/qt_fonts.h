// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts of the dialog templates, mapped to fonts that every Linux desktop
// has (DejaVu), and the dialog base units measured from them. Laying out a
// template with the base units of the very font its controls are drawn in is
// what keeps every window in proportion whatever the machine.
//
// DejaVu Sans is wider for its average letter than the faces the templates
// were laid out in: its capitals and digits run past the average that sets
// the unit ("P 1" needs more than its 9 units, four digits more than 16). So
// the unit is measured on the regular face while texts are drawn
// semi-condensed (seven eighths of the width, the DejaVu Sans Condensed face
// where it is installed): every text gets an eighth more room than the
// layout's own measure, and the windows keep their size.
#pragma once

#include <QFont>
#include <string>

#include "platform/host.h"

// "" and "System": a sans font about 8 x 16 px at 96 dpi, scaled for the
// screen's logical dpi; "Courier" (and other fixed-pitch names): DejaVu Sans
// Mono at the template's size, unstretched, so that a character is exactly
// one unit; anything else ("MS Sans Serif"): DejaVu Sans at the template's
// size. Proportional fonts come semi-condensed (text_stretch).
QFont dialog_font(const std::string& name, int point_size);
// The stretch of proportional dialog texts, in percent of the regular width.
inline constexpr int text_stretch = 87;
// The average width of the letters (of the font's regular, unstretched face)
// and the line height of a font, in pixels.
base_units measure_base_units(const QFont& font);
