// SPDX-License-Identifier: GPL-3.0-or-later
// A pen that keeps the curve inside the plot: every segment is cut to the
// rows from top to bottom, so values beyond a fixed scale end at the plot's
// edge instead of spilling over the labels or off the window. Segments that
// lie inside are drawn exactly as given.
//
// A stretch that is cut off is marked, so that it never reads as the curve
// running along the axis or the top edge: where the curve leaves the plot a
// short tick goes out from the edge it leaves by, and the stretch outside is
// drawn as a line CLIP_MARK_GAP pixels beyond that edge, back to a tick where
// the curve returns. The window, its PNG and its PDF draw the same lines.
#pragma once

#include "platform/paint.h"

// The marks stay within the 10 pixels between the plot and its labels.
inline constexpr int CLIP_MARK_GAP = 3;

class clipped_pen {
public:
    clipped_pen(paint_surface& surface, int top, int bottom)
        : surface_(surface), top_(top), bottom_(bottom) {}

    void move_to(int x, int y);
    void line_to(int x, int y);

private:
    bool inside(int y) const { return y >= top_ && y <= bottom_; }
    // The edge that a point outside the plot lies beyond, and its mark's row.
    int edge_of(int y) const { return y < top_ ? top_ : bottom_; }
    int mark_row(int y) const { return y < top_ ? top_ - CLIP_MARK_GAP : bottom_ + CLIP_MARK_GAP; }
    // Draws from (x0, y0) to (x1, y1), moving the surface's pen only when it
    // does not stand at the start already.
    void draw(int x0, int y0, int x1, int y1);
    void draw_outside(int from_x, int to_x, int y_outside);

    paint_surface& surface_;
    int top_, bottom_;
    int x_ = 0, y_ = 0;          // where the curve stands
    int pen_x_ = 0, pen_y_ = 0;  // where the surface's pen stands
    bool pen_known_ = false;
};
