// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 text on screen, the dialog fonts and their base units, the icon.
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "qt/qt_fonts.h"
#include "qt/qt_icon.h"
#include "qt/qt_text.h"
#include "qt/qt_top_window.h"
#include "qt_support.h"

TEST(qt_text, windows_1252_characters_show_as_their_unicode) {
    struct row {
        std::string bytes;
        char16_t unicode;
    };
    const row rows[] = {
        {"\xB0", 0x00B0},  // the degree sign of the temperature window
        {"\x80", 0x20AC},  // the euro sign of the 0x80 block
        {"\x92", 0x2019}, {"\x9F", 0x0178}, {"A", u'A'},
    };
    for (const row& r : rows) {
        const QString text = from_1252(r.bytes);
        ASSERT_EQ(text.size(), 1) << r.bytes;
        EXPECT_EQ(text[0].unicode(), r.unicode) << r.bytes;
    }
}

TEST(qt_text, every_byte_survives_the_round_trip) {
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(to_1252(from_1252(all)), all);
    EXPECT_EQ(to_1252(QString::fromUtf8("\xE2\x82\xAC 5")), "\x80 5");
    EXPECT_EQ(to_1252(QString(QChar(0x4E2D))), "?");  // not in the character set
}

TEST(qt_fonts, the_system_font_gives_about_8_by_16_pixel_units) {
    ensure_qt_application();
    for (const char* name : {"", "System"}) {
        const base_units units = measure_base_units(dialog_font(name, 10));
        EXPECT_GE(units.y, 13) << name;
        EXPECT_LE(units.y, 17) << name;
        EXPECT_GE(units.x, 5) << name;
        EXPECT_LE(units.x, 9) << name;
    }
}

TEST(qt_fonts, courier_maps_to_a_fixed_pitch_font_and_sans_serif_to_a_proportional_one) {
    ensure_qt_application();
    const QFont fixed = dialog_font("Courier", 10);
    EXPECT_TRUE(QFontInfo(fixed).fixedPitch());
    const QFontMetrics m(fixed);
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("iiii")),
              m.horizontalAdvance(QStringLiteral("WWWW")));
    // With fixed pitch the base unit is the character width: 4 units hold one
    // character, so a 256-unit line holds the 64 characters of a text block.
    const base_units units = measure_base_units(fixed);
    EXPECT_LE(64 * m.horizontalAdvance(QLatin1Char('W')), 256 * units.x / 4 + units.x);

    const QFont sans = dialog_font("MS Sans Serif", 8);
    EXPECT_FALSE(QFontInfo(sans).fixedPitch());
    EXPECT_EQ(sans.pointSize(), 8);
}

TEST(qt_host_metrics, the_host_reports_the_mapped_fonts_units_and_the_screen) {
    ensure_qt_application();
    qt_host h;
    const base_units units = h.dialog_base_units("Courier", 10);
    const base_units measured = measure_base_units(dialog_font("Courier", 10));
    EXPECT_EQ(units.x, measured.x);
    EXPECT_EQ(units.y, measured.y);
    EXPECT_GT(h.screen_width(), 0);
    EXPECT_GT(h.screen_height(), 0);
    const frame_insets plain = h.insets_for(WS_POPUP | WS_CAPTION, false);
    const frame_insets menu = h.insets_for(WS_POPUP | WS_CAPTION, true);
    EXPECT_EQ(menu.top, plain.top + menu_bar_height());
}

// The signal arc's green, far from the panels' blue and the other colours.
bool signal_green(const QColor& c) {
    return c.green() > c.red() + 60 && c.green() > c.blue() + 40;
}

QImage icon_at(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw_zanvik_icon(painter, size);
    painter.end();
    return image;
}

TEST(qt_icon, the_arc_leaves_the_panels_clear_and_small_sizes_draw_no_arc) {
    for (int size : {16, 22, 24}) {
        EXPECT_EQ(count_pixels(icon_at(size), signal_green), 0) << size;
    }
    for (int size : {32, 48, 128, 256}) {
        const QImage image = icon_at(size);
        EXPECT_GT(count_pixels(image, signal_green), 0) << size;
        // The left solar panel, at (26, 9) and 6 x 3 on the 48-unit grid.
        const double unit = size / 48.0;
        for (int y = static_cast<int>(9 * unit); y < static_cast<int>(12 * unit); ++y) {
            for (int x = static_cast<int>(26 * unit); x < static_cast<int>(32 * unit); ++x) {
                EXPECT_FALSE(signal_green(image.pixelColor(x, y)))
                    << size << " at " << x << "," << y;
            }
        }
    }
}

TEST(qt_icon, the_icon_is_drawn_at_16_32_and_48_pixels) {
    ensure_qt_application();
    const QIcon icon = zanvik_icon();
    for (int size : {16, 32, 48}) {
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.width(), size);
        // Readable at 16 px: a dark tile with light shapes (dish, spacecraft) on it.
        const int light = count_pixels(image, [](const QColor& c) { return c.lightness() > 180; });
        const int dark = count_pixels(
            image, [](const QColor& c) { return c.alpha() > 200 && c.lightness() < 90; });
        EXPECT_GT(light, size * size / 20) << size;
        EXPECT_GT(dark, size * size / 4) << size;
    }
}
