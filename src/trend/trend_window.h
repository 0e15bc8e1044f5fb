// SPDX-License-Identifier: GPL-3.0-or-later
// The Trend window: one channel or field of the archive over a span, with
// the minimum and maximum of every pixel column (trend_paint.h).
//
// A top-level window of class "ZANVIK:Trend" with menu 3, its handle in
// trend_window_handle() while it exists. The mouse wheel zooms about the
// pointer, a rectangle dragged with the left button zooms to its span, and
// the value under the pointer is read out above the plot. "&Span" picks
// the last pass, a day, week or month up to the archive's end, or all of
// it, or a span typed from and to, and pans back and forward by half a
// span; dragging with the right button pans with the pointer. "&Channel"
// chooses from a list of every channel and field, or steps through them. "&File" saves PNG, PDF or
// CSV (the samples of the span) and prints, as the graph window does.
#pragma once

#include <string>

#include "platform/types.h"

inline constexpr const char* TREND_WINDOW_CLASS = "ZANVIK:Trend";

// Opens the window (or brings it forward) on `series` over the last pass,
// reading the archive at `location`. False with a message box when the
// archive cannot be read.
bool open_trend_window(const std::string& location, const std::string& series);
hwnd trend_window_handle();
lresult trend_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);

// For zanvik-decode --png: a window over the span of `view_request` on the
// given archive, at the given client size, not shown.
struct trend_request;
class archive_store;
hwnd make_trend_picture_window(archive_store& store, const trend_request& request, int width,
                               int height);
void destroy_trend_window();
