// SPDX-License-Identifier: GPL-3.0-or-later
// A text drawn with the layout kept from an earlier paint has the pixels
// QPainter::drawText gives it, in every placement a paint asks for, and
// the texts drawText treats in its own way are still drawn as it draws them.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>

#include "qt/qt_laid_out_text.h"
#include "qt_support.h"

namespace {

QImage drawn(const QFont& font, Qt::LayoutDirection direction,
             const std::function<void(QPainter&)>& draw) {
    QImage image(240, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 1));
    painter.setLayoutDirection(direction);
    draw(painter);
    return image;
}

}  // namespace

TEST(qt_laid_out_text, has_the_pixels_of_draw_text_in_every_placement) {
    ensure_qt_application();
    const int horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const int vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    const QString texts[] = {
        "Battery Volt", " 5.0",       "-12.5", "1203",      "Orbit / MA", "W", "\u00b0C  high",
        "a\tb",         "two\nlines", "R&D",   "trailing ", "",  // drawn by drawText itself
    };
    // Odd and even widths and heights: centring falls on half pixels.
    const QRect areas[] = {{3, 4, 120, 17}, {10, 20, 37, 30}, {0, 0, 240, 90}, {200, 70, 15, 9}};
    QFont bold("DejaVu Sans", 11);
    bold.setBold(true);
    const QFont fonts[] = {QFont("DejaVu Sans", 9), bold};
    for (const QFont& font : fonts) {
        for (const Qt::LayoutDirection direction :
             {Qt::LayoutDirectionAuto, Qt::LeftToRight, Qt::RightToLeft}) {
            for (const QString& text : texts) {
                for (const QRect& area : areas) {
                    for (const int h : horizontal) {
                        for (const int v : vertical) {
                            for (const int line : {0, int(Qt::TextSingleLine)}) {
                                const int flags = h | v | line | Qt::TextDontClip;
                                const auto by_draw_text = drawn(font, direction, [&](QPainter& p) {
                                    p.drawText(area, flags, text);
                                });
                                // Twice: laid out anew, then from what was kept.
                                for (int time = 0; time < 2; ++time) {
                                    const auto kept = drawn(font, direction, [&](QPainter& p) {
                                        draw_laid_out_text(p, area, flags, text);
                                    });
                                    ASSERT_TRUE(kept == by_draw_text)
                                        << text.toStdString() << " " << flags << " " << time;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(qt_laid_out_text, a_text_clipped_to_its_area_is_clipped) {
    ensure_qt_application();
    const QRect area(10, 10, 20, 8);  // narrower and lower than the text
    const QString text = "A long label";
    const auto by_draw_text = drawn(QFont(), Qt::LeftToRight,
                                    [&](QPainter& p) { p.drawText(area, Qt::AlignLeft, text); });
    const auto kept = drawn(QFont(), Qt::LeftToRight,
                            [&](QPainter& p) { draw_laid_out_text(p, area, Qt::AlignLeft, text); });
    EXPECT_TRUE(kept == by_draw_text);
    EXPECT_EQ(
        count_pixels(kept.copy(31, 0, 209, 90), [](const QColor& c) { return c != Qt::white; }), 0);
}
