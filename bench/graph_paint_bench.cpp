// The graph window painting 65,535 samples through the desktop's paint
// surface (QPainter on an image the window's size), against one
// QPainter::drawPolyline of the same points on the same image.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/app_windows.h"
#include "decode_session.h"
#include "graph/graph_scale.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "qt/qt_paint_surface.h"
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

// The curve's points as the last paint placed them.
std::vector<QPoint> curve_points() {
    std::vector<QPoint> points;
    const wod_channel& row = wod_channels[graph.selected_row];
    for (const graph_sample& s : graph.samples) {
        points.emplace_back(x_to_pixel(s.x, graph.samples.front().x, graph.x_step, graph.layout),
                            value_to_pixel(row, s.raw, graph.scale));
    }
    return points;
}

void draw_polyline(QImage& image, const std::vector<QPoint>& points) {
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
}

}  // namespace

int main(int argc, char** argv) {
    int qt_argc = 1;
    QGuiApplication application(qt_argc, argv);
    const bench_options bench = parse_bench_options(
        argc, argv, "Times painting 65,535 graph samples against one drawPolyline.");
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
    paint_through_surface(window, image, font);
    const std::vector<QPoint> points = curve_points();
    const bool drawable = graph.selected_row != NO_ROW && graph.layout.pixels_per_step > 0;
    const ratio_figures figures = measure_ratio(
        bench.rounds, [&] { draw_polyline(image, points); },
        [&] { paint_through_surface(window, image, font); });
    end_session(session);
    if (!drawable) {
        std::fprintf(stderr, "the graph window could not place the samples\n");
        return 1;
    }
    print_ratio("graph paint of 65,535 samples / drawPolyline", 1.2, figures);
    return 0;
}
