// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/column_pen.h"

void draw_column(clipped_pen& pen, column_run run) {
    int at = run.first;
    const auto draw_to = [&](int y) {
        if (y != at) {
            pen.line_to(run.x, y);
            at = y;
        }
    };
    // Up to the nearer extreme first, so that no row is covered twice.
    const bool up_first = run.first - run.top <= run.bottom - run.first;
    draw_to(up_first ? run.top : run.bottom);
    draw_to(up_first ? run.bottom : run.top);
    draw_to(run.last);
}
