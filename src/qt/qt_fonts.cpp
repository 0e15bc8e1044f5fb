// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qt_fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <cctype>

namespace {

constexpr const char* sans_family = "DejaVu Sans";
constexpr const char* fixed_family = "DejaVu Sans Mono";
constexpr int system_line_height_at_96_dpi = 16;

std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool is_system_font(const std::string& name) {
    return name.empty() || lower(name) == "system";
}

bool is_fixed_pitch_name(const std::string& name) {
    const std::string n = lower(name);
    return n.find("courier") != std::string::npos || n.find("fixed") != std::string::npos ||
           n.find("terminal") != std::string::npos;
}

double logical_dpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// The largest pixel size whose line height does not exceed the target, so the
// system font keeps its 16-pixel rows on a 96 dpi screen.
QFont system_font() {
    const int target = static_cast<int>(system_line_height_at_96_dpi * logical_dpi() / 96.0 + 0.5);
    QFont font(sans_family);
    font.setStyleHint(QFont::SansSerif);
    int chosen = 8;
    for (int px = 8; px <= 64; ++px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).height() > target) {
            break;
        }
        chosen = px;
    }
    font.setPixelSize(chosen);
    font.setStretch(text_stretch);
    return font;
}

}  // namespace

QFont dialog_font(const std::string& name, int point_size) {
    if (is_system_font(name)) {
        return system_font();
    }
    const bool fixed = is_fixed_pitch_name(name);
    QFont font(fixed ? fixed_family : sans_family);
    font.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
    font.setFixedPitch(fixed);
    font.setPointSize(point_size > 0 ? point_size : 8);
    font.setStretch(fixed ? QFont::Unstretched : text_stretch);
    return font;
}

base_units measure_base_units(const QFont& font) {
    // The dialog base unit across is the average width of the 52 letters,
    // rounded, of the regular face; down it is the font's line height.
    QFont regular = font;
    regular.setStretch(QFont::Unstretched);
    const QFontMetrics metrics(regular);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    base_units units;
    units.x = (letters / 26 + 1) / 2;
    units.y = metrics.height();
    if (units.x < 1) {
        units.x = 1;
    }
    if (units.y < 1) {
        units.y = 1;
    }
    return units;
}
