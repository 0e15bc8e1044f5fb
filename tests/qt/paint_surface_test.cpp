// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop paint surface draws its lines together in one call: they cover
// exactly the pixels that the same lines drawn one by one cover, and land
// before a background or text drawn after them.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <random>
#include <vector>

#include "qt/qt_paint_surface.h"
#include "qt_support.h"

namespace {

constexpr int WIDTH = 400;
constexpr int HEIGHT = 300;

QImage white_image() {
    QImage image(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

struct pen_step {
    bool move;  // a move_to, else a line_to
    QPoint to;
};

// A random walk with jumps, lines of no length and steps back onto itself;
// then a dense curve of many samples in each pixel column.
std::vector<pen_step> random_curve() {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> step(-6, 6), x(0, WIDTH - 1), y(0, HEIGHT - 1), roll(0, 99);
    std::vector<pen_step> steps = {{true, {WIDTH / 2, HEIGHT / 2}}};
    QPoint at = steps[0].to;
    for (int i = 0; i < 5000; ++i) {
        const int r = roll(random);
        if (r < 2) {
            at = {x(random), y(random)};
            steps.push_back({true, at});
            continue;
        }
        if (r >= 5) {
            at = {std::clamp(at.x() + step(random), 0, WIDTH - 1),
                  std::clamp(at.y() + step(random), 0, HEIGHT - 1)};
        }
        steps.push_back({r == 2, at});  // r 2: a move to where the pen stands
    }
    steps.push_back({true, {0, HEIGHT / 2}});
    for (int i = 0; i < 20000; ++i) {
        steps.push_back(
            {roll(random) == 0,
             {i / 50, std::clamp(HEIGHT / 2 + 3 * step(random) + i % 97 - 48, 0, HEIGHT - 1)}});
    }
    return steps;
}

}  // namespace

TEST(qt_paint_surface, lines_drawn_together_cover_the_pixels_of_lines_drawn_one_by_one) {
    ensure_qt_application();
    const std::vector<pen_step> steps = random_curve();
    QImage through_surface = white_image();
    {
        QPainter painter(&through_surface);
        qt_paint_surface surface(painter, QFont());
        for (const pen_step& s : steps) {
            s.move ? surface.move_to(s.to.x(), s.to.y()) : surface.line_to(s.to.x(), s.to.y());
        }
    }
    QImage one_by_one = white_image();
    {
        QPainter painter(&one_by_one);
        painter.setPen(QPen(Qt::black, 1));
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPoint pen;
        for (const pen_step& s : steps) {
            if (!s.move && s.to != pen) {
                painter.drawLine(pen, s.to);
            }
            pen = s.to;
        }
    }
    EXPECT_EQ(through_surface, one_by_one);
    EXPECT_GT(count_pixels(through_surface, [](const QColor& c) { return c != Qt::white; }), 1000);
}

TEST(qt_paint_surface, a_background_filled_after_lines_covers_them) {
    ensure_qt_application();
    QImage image = white_image();
    image.fill(Qt::gray);
    {
        QPainter painter(&image);
        qt_paint_surface surface(painter, QFont());
        surface.move_to(10, 10);
        surface.line_to(200, 150);
        surface.line_to(390, 10);
        surface.fill_background(rect{0, 0, WIDTH, HEIGHT});
        surface.move_to(0, 290);
        surface.line_to(399, 290);
    }
    EXPECT_EQ(image.pixelColor(200, 150), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(100, 290), QColor(Qt::black));
    EXPECT_EQ(count_pixels(image, [](const QColor& c) { return c == Qt::black; }), WIDTH);
}
