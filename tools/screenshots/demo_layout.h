// SPDX-License-Identifier: GPL-3.0-or-later
// The layout a first start makes: every window that remembers its place
// opened once, each set out by the program's own layout rule for windows
// without a saved place (common/positions.h) on a screen of the given size,
// printed as the settings' "Windows" section. A window that finds no free
// place is named on standard error.
#pragma once

#include "qt/qt_host.h"

// The Qt host with a screen of a given size, whatever the display's: the
// layout is worked out offscreen for the screen the demo will run on. A size
// of 0 by 0 keeps the display's own.
class demo_screen_host : public qt_host {
public:
    demo_screen_host(int width, int height) : width_(width), height_(height) {}
    int screen_width() override { return width_ > 0 ? width_ : qt_host::screen_width(); }
    int screen_height() override { return height_ > 0 ? height_ : qt_host::screen_height(); }
    rect work_area() override {
        return width_ > 0 && height_ > 0 ? rect{0, 0, width_, height_} : qt_host::work_area();
    }

private:
    int width_;
    int height_;
};

bool print_demo_layout();
