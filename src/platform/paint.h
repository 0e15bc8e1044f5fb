// SPDX-License-Identifier: GPL-3.0-or-later
// Painting through a surface that the host provides.
//
// The host paints a window marked invalid by calling paint_window with its own
// surface (QPainter on the desktop, a recording surface headless); that sends
// WM_PAINT, and the procedure's begin_paint returns that surface.
#pragma once

#include <string>

#include "types.h"

struct text_metrics {
    int height = 16;           // character height H
    int external_leading = 0;  // L
    int average_width = 7;     // W
};

class paint_surface {
public:
    virtual ~paint_surface() = default;
    virtual text_metrics metrics() const = 0;
    virtual void fill_background(const rect& area) = 0;  // white
    virtual void move_to(int x, int y) = 0;
    virtual void line_to(int x, int y) = 0;
    // Text (Windows-1252 bytes) in a rectangle with DT_* flags.
    virtual void draw_text(const std::string& text, const rect& area, unsigned flags) = 0;
    // The width a single line of text takes when drawn. Surfaces that know
    // their font's real glyph widths say so; the default assumes the average.
    virtual int text_width(const std::string& text) const {
        return static_cast<int>(text.size()) * metrics().average_width;
    }
};

// Sends WM_PAINT to the window with the surface current, then clears its mark.
void paint_window(hwnd window, paint_surface& surface);
// Inside WM_PAINT: the surface to draw on, with the background erased when the
// invalidation asked for it. Outside a paint, a surface that draws nothing.
paint_surface& begin_paint(hwnd window);
void end_paint(hwnd window);
