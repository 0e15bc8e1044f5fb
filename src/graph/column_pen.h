// SPDX-License-Identifier: GPL-3.0-or-later
// Many samples of a long curve fall in one pixel column, and the lines
// between them are vertical: their pixels are the one run from the column's
// highest to its lowest point. A column_run gathers a column's points, and
// draw_column draws its run once, as at most three joined vertical lines from
// the column's first point over its extremes to its last; the lines between
// columns are drawn as they come. The picture is the same for a fraction of
// the lines, and a curve of one sample a column is drawn line for line.
#pragma once

#include "graph/graph_clip.h"

// Passed by value, so that a caller's run lives in registers while a long
// curve adds to it once a sample.
struct column_run {
    int x = 0, first = 0, top = 0, bottom = 0, last = 0;

    static column_run at(int x, int y) { return {x, y, y, y, y}; }
    void add(int y) {
        top = y < top ? y : top;  // rows count down: the top is the least
        bottom = y > bottom ? y : bottom;
        last = y;
    }
};

// Draws the run with the pen standing at its first point; leaves it at its last.
void draw_column(clipped_pen& pen, column_run run);
