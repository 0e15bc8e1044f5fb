// SPDX-License-Identifier: GPL-3.0-or-later
// A window's picture off the screen: its client area painted by its own
// procedure through the same paint surface and font as the window on screen,
// into an image, a PDF page (vector) or a printer page. Needs a
// QGuiApplication, on any platform plugin (offscreen too), but no widget.
#pragma once

#include <QImage>
#include <QPainter>
#include <string>

#include "platform/window_output.h"

// The client area at its size, as the window's widget shows it, drawn at
// `pixel_ratio` device pixels to each of the window's pixels.
QImage window_image(hwnd window, qreal pixel_ratio = 1.0);
// The screen's device pixels to a window's pixel (2 at twice the scale): a
// saved picture has the pixels the user sees.
qreal screen_pixel_ratio();
// Paints the client area with its top-left corner at the painter's origin.
void paint_window_picture(hwnd window, QPainter& painter);
// PNG or PDF into `path`, made in memory and written through the file calls
// (platform/file_io.h); false with the reason in `error` ("No space left on
// device").
bool write_window_picture_file(hwnd window, picture_format format, const std::string& path,
                               std::string& error);
// The same, a PNG with `pixel_ratio` pixels to each of the window's pixels.
bool write_window_picture_at(hwnd window, picture_format format, const std::string& path,
                             std::string& error, qreal pixel_ratio);
