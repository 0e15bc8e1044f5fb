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

void clipped_pen::move_to(int x, int y) {
    x_ = x;
    y_ = y;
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
        return;  // wholly above or below the plot
    }
    int ax = x0, ay = y0, bx = x, by = y;
    if (!inside(ay)) {
        ay = std::clamp(ay, top_, bottom_);
        ax = x_at(x0, y0, x, y, ay);
    }
    if (!inside(by)) {
        by = std::clamp(by, top_, bottom_);
        bx = x_at(x0, y0, x, y, by);
    }
    if (!pen_known_ || pen_x_ != ax || pen_y_ != ay) {
        surface_.move_to(ax, ay);
    }
    surface_.line_to(bx, by);
    pen_x_ = bx;
    pen_y_ = by;
    pen_known_ = true;
}
