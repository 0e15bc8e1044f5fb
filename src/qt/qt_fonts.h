// The fonts of the dialog templates, mapped to fonts that every Linux desktop
// has (DejaVu), and the dialog base units measured from them. Laying out a
// template with the base units of the very font its controls are drawn in is
// what makes every text fit whatever the machine.
#pragma once

#include <QFont>
#include <string>

#include "platform/host.h"

// "" and "System": a sans font about 8 x 16 px at 96 dpi, scaled for the
// screen's logical dpi; "Courier" (and other fixed-pitch names): DejaVu Sans
// Mono at the template's size; anything else ("MS Sans Serif"): DejaVu Sans at
// the template's size.
QFont dialog_font(const std::string& name, int point_size);
// The average width of the letters and the line height of a font, in pixels.
base_units measure_base_units(const QFont& font);
