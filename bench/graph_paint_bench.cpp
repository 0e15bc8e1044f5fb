// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window painting 65,535 samples through the desktop's paint
// surface (QPainter on an image the window's size), against the cheapest
// program that makes the pixel-identical picture: a fill of the background,
// one drawLines of the lines the paint hands Qt, and the same texts. The
// floor's picture is checked to be the paint's, pixel for pixel.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/app_windows.h"
#include "decode_session.h"
#include "graph/graph_scale.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "qt/qt_paint_surface.h"
#include "qt/qt_text.h"
#include "support/ratio_runner.h"

namespace {

constexpr int SAMPLE_COUNT = 65535;
constexpr int STEP_COUNT = 1000;
constexpr int WIDTH = 1200;
constexpr int HEIGHT = 700;

// A day of battery voltage: a slow swing with jitter, a new orbit every 4096
// samples, the samples spread over STEP_COUNT steps of the time axis.
void make_samples() {
    graph.samples.clear();
    for (int i = 0; i < SAMPLE_COUNT; ++i) {
        graph_sample s;
        s.x = static_cast<std::int32_t>(static_cast<long>(i) * STEP_COUNT / SAMPLE_COUNT);
        s.orbit = static_cast<std::uint16_t>(1200 + i / 4096);
        s.ma = static_cast<std::uint16_t>(i % 256);
        s.raw = static_cast<std::uint16_t>(128 + 100 * std::sin(i / 3000.0) + (i * 7919) % 21 - 10);
        graph.samples.push_back(s);
    }
    graph.selected_row = 1;  // "Battery Volt"
    graph.raw_min = 0;
    graph.raw_max = 255;
    graph.x_origin = 0;
    graph.x_step = 1;
    graph.step_count = STEP_COUNT;
    graph.start_orbit = 1200;
    graph.end_orbit = graph.samples.back().orbit;
}

void paint_through_surface(hwnd window, QImage& image, const QFont& font) {
    QPainter painter(&image);
    qt_paint_surface surface(painter, font);
    invalidate(window, true);
    paint_window(window, surface);
}

// What a paint hands the surface, recorded while it goes to a real one.
class spy_surface : public paint_surface {
public:
    struct text {
        std::string value;
        rect area;
        unsigned flags;
    };
    explicit spy_surface(paint_surface& real) : real_(real) {}

    text_metrics metrics() const override { return real_.metrics(); }
    void fill_background(const rect& area) override {
        fills.push_back(area);
        real_.fill_background(area);
    }
    void move_to(int x, int y) override {
        pen_ = QPoint(x, y);
        real_.move_to(x, y);
    }
    void line_to(int x, int y) override {
        lines.emplace_back(pen_, QPoint(x, y));
        pen_ = QPoint(x, y);
        real_.line_to(x, y);
    }
    void draw_text(const std::string& value, const rect& area, unsigned flags) override {
        texts.push_back({value, area, flags});
        real_.draw_text(value, area, flags);
    }
    int text_width(const std::string& value) const override { return real_.text_width(value); }

    std::vector<rect> fills;
    std::vector<QLine> lines;  // as drawn, one per line_to
    std::vector<text> texts;

private:
    paint_surface& real_;
    QPoint pen_;
};

// The lines as few as Qt needs for the same pixels: none of no length, and
// a run of vertical lines in one column drawn on from each other as one.
std::vector<QLine> merged(const std::vector<QLine>& drawn) {
    std::vector<QLine> lines;
    QPoint pen(-1, -1);  // where the last line drawn ended
    for (const QLine& l : drawn) {
        if (l.p1() == l.p2()) {
            continue;
        }
        const bool goes_on = l.p1() == pen;
        pen = l.p2();
        if (goes_on && l.dx() == 0 && !lines.empty() && lines.back().dx() == 0 &&
            lines.back().x1() == l.x1()) {
            QLine& run = lines.back();
            const int low = std::min({run.y1(), run.y2(), l.y2()});
            const int high = std::max({run.y1(), run.y2(), l.y2()});
            run = QLine(l.x1(), low, l.x1(), high);
            continue;
        }
        lines.push_back(l);
    }
    return lines;
}

int qt_flags_of(unsigned flags) {
    int a = (flags & DT_CENTER)  ? Qt::AlignHCenter
            : (flags & DT_RIGHT) ? Qt::AlignRight
                                 : Qt::AlignLeft;
    if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER)) {
        a |= Qt::AlignVCenter;
    } else if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM)) {
        a |= Qt::AlignBottom;
    } else {
        a |= Qt::AlignTop;
    }
    return a | Qt::TextDontClip | ((flags & DT_SINGLELINE) ? Qt::TextSingleLine : 0);
}

struct floor_picture {
    std::vector<QRect> fills;
    std::vector<QLine> lines;
    std::vector<std::pair<QRect, int>> places;
    std::vector<QString> texts;
};

floor_picture floor_of(const spy_surface& spy) {
    floor_picture f;
    for (const rect& r : spy.fills) {
        f.fills.emplace_back(r.left, r.top, r.width(), r.height());
    }
    f.lines = merged(spy.lines);
    for (const spy_surface::text& t : spy.texts) {
        f.places.push_back({QRect(t.area.left, t.area.top, t.area.width(), t.area.height()),
                            qt_flags_of(t.flags)});
        f.texts.push_back(from_1252(t.value));
    }
    return f;
}

void draw_floor(QImage& image, const floor_picture& f, const QFont& font) {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 1));
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect& r : f.fills) {
        painter.fillRect(r, Qt::white);
    }
    painter.drawLines(f.lines.data(), static_cast<int>(f.lines.size()));
    for (std::size_t i = 0; i < f.texts.size(); ++i) {
        painter.drawText(f.places[i].first, f.places[i].second, f.texts[i]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int qt_argc = 1;
    QGuiApplication application(qt_argc, argv);
    const bench_options bench = parse_bench_options(
        argc, argv, "Times painting 65,535 graph samples against the same picture drawn bare.");
    decode_session session;
    std::string error;
    if (!start_session(session, session_setup{}, error)) {
        std::fprintf(stderr, "cannot start the application: %s\n", error.c_str());
        return 1;
    }
    open_graph_window();
    const hwnd window = windows.graph_window;
    rect frame;
    get_window_rect(window, frame);
    move_window(window, frame.left, frame.top, WIDTH, HEIGHT, false);
    rect client;
    get_client_rect(window, client);
    make_samples();
    QImage image(client.width(), client.height(), QImage::Format_ARGB32_Premultiplied);
    const QFont font("DejaVu Sans", 9);
    floor_picture floor;
    {
        QPainter painter(&image);
        qt_paint_surface real(painter, font);
        spy_surface spy(real);
        invalidate(window, true);
        paint_window(window, spy);
        floor = floor_of(spy);
    }
    const bool drawable = graph.selected_row != NO_ROW && !floor.lines.empty();
    QImage floor_image(image.size(), image.format());
    draw_floor(floor_image, floor, font);
    paint_through_surface(window, image, font);
    const bool identical = floor_image == image;
    const ratio_figures figures = measure_ratio(
        bench.rounds, [&] { draw_floor(floor_image, floor, font); },
        [&] { paint_through_surface(window, image, font); });
    end_session(session);
    if (!drawable) {
        std::fprintf(stderr, "the graph window could not place the samples\n");
        return 1;
    }
    if (!identical) {
        std::fprintf(stderr, "the floor's picture is not the paint's\n");
        return 1;
    }
    char name[96];
    std::snprintf(name, sizeof name, "graph paint of 65,535 samples / same picture (%zu lines)",
                  floor.lines.size());
    print_ratio(name, 1.2, figures);
    return 0;
}
