// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_clip.h"

#include <algorithm>
#include <cmath>

namespace {

// The x where the segment from (x0, y0) to (x1, y1) crosses row y.
int x_at(int x0, int y0, int x1, int y1, int y) {
    const double t = static_cast<double>(y - y0) / (y1 - y0);
    return static_cast<int>(std::lround(x0 + t * (x1 - x0)));
}

}  // namespace

void clipped_pen::draw(int x0, int y0, int x1, int y1) {
    if (!pen_known_ || pen_x_ != x0 || pen_y_ != y0) {
        surface_.move_to(x0, y0);
    }
    surface_.line_to(x1, y1);
    pen_x_ = x1;
    pen_y_ = y1;
    pen_known_ = true;
}

// The mark of a stretch outside the plot, from x to x beyond its edge.
void clipped_pen::draw_outside(int from_x, int to_x, int y_outside) {
    if (from_x != to_x) {
        const int row = mark_row(y_outside);
        draw(from_x, row, to_x, row);
    }
}

void clipped_pen::move_to(int x, int y) {
    x_ = x;
    y_ = y;
    // The surface's pen may have been moved by others since: forget it.
    pen_known_ = inside(y);
    if (pen_known_) {
        surface_.move_to(x, y);
        pen_x_ = x;
        pen_y_ = y;
    }
}

void clipped_pen::line_to(int x, int y) {
    const int x0 = x_, y0 = y_;
    x_ = x;
    y_ = y;
    if ((y0 < top_ && y < top_) || (y0 > bottom_ && y > bottom_)) {
        draw_outside(x0, x, y0);  // wholly beyond one edge
        return;
    }
    int ax = x0, ay = y0, bx = x, by = y;
    if (!inside(ay)) {
        ay = edge_of(y0);
        ax = x_at(x0, y0, x, y, ay);
        draw_outside(x0, ax, y0);
        draw(ax, mark_row(y0), ax, ay);  // the tick where the curve comes back
    }
    if (!inside(by)) {
        by = edge_of(y);
        bx = x_at(x0, y0, x, y, by);
    }
    draw(ax, ay, bx, by);
    if (!inside(y)) {
        draw(bx, by, bx, mark_row(y));  // the tick where the curve leaves
        draw_outside(bx, x, y);
    }
}
