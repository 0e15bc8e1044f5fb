#include "graph/column_pen.h"

void column_pen::open(int x, int y) {
    open_ = true;
    x_ = x;
    first_ = top_ = bottom_ = last_ = y;
}

void column_pen::draw_to(int y) {
    if (y != drawn_to_) {
        pen_.line_to(x_, y);
        drawn_to_ = y;
    }
}

void column_pen::flush() {
    if (!open_) {
        return;
    }
    open_ = false;
    drawn_to_ = first_;
    // Up to the nearer extreme first, so that no row is covered twice.
    const bool up_first = first_ - top_ <= bottom_ - first_;
    draw_to(up_first ? top_ : bottom_);
    draw_to(up_first ? bottom_ : top_);
    draw_to(last_);
}

void column_pen::move_to(int x, int y) {
    flush();
    pen_.move_to(x, y);
    open(x, y);
}

void column_pen::next_column(int x, int y) {
    flush();
    pen_.line_to(x, y);
    open(x, y);
}
