// A pen that keeps the curve inside the plot: every segment is cut to the
// rows from top to bottom, so values beyond a fixed scale end at the plot's
// edge instead of spilling over the labels or off the window. Segments that
// lie inside are drawn exactly as given.
#pragma once

#include "platform/paint.h"

class clipped_pen {
public:
    clipped_pen(paint_surface& surface, int top, int bottom)
        : surface_(surface), top_(top), bottom_(bottom) {}

    void move_to(int x, int y);
    void line_to(int x, int y);

private:
    bool inside(int y) const { return y >= top_ && y <= bottom_; }

    paint_surface& surface_;
    int top_, bottom_;
    int x_ = 0, y_ = 0;          // where the curve stands
    int pen_x_ = 0, pen_y_ = 0;  // where the surface's pen stands
    bool pen_known_ = false;
};
