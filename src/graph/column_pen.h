// Many samples of a long curve fall in one pixel column, and the lines
// between them are vertical: their pixels are the one run from the column's
// highest to its lowest point. This pen draws each column's run once, as at
// most three joined vertical lines from the column's first point over its
// extremes to its last, and the lines between columns as they come, so the
// picture is the same for a fraction of the lines. A curve of one sample a
// column is drawn line for line as given.
#pragma once

#include "graph/graph_clip.h"

class column_pen {
public:
    explicit column_pen(clipped_pen& pen) : pen_(pen) {}
    ~column_pen() { flush(); }
    column_pen(const column_pen&) = delete;
    column_pen& operator=(const column_pen&) = delete;

    void move_to(int x, int y);
    // Inline: a long curve calls it once a sample, mostly in the open column.
    void line_to(int x, int y) {
        if (open_ && x == x_) {
            top_ = y < top_ ? y : top_;  // rows count down: the top is the least
            bottom_ = y > bottom_ ? y : bottom_;
            last_ = y;
            return;
        }
        next_column(x, y);
    }
    // Draws the column that is still open.
    void flush();

private:
    void open(int x, int y);
    void next_column(int x, int y);
    void draw_to(int y);

    clipped_pen& pen_;
    bool open_ = false;
    int x_ = 0, first_ = 0, top_ = 0, bottom_ = 0, last_ = 0;
    int drawn_to_ = 0;  // where the pen stands in the column while it is drawn
};
