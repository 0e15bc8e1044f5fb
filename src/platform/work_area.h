// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's work area (the part that desktop panels leave free) and the
// placing of windows on it: no window is put where part of it cannot be seen.
#pragma once

#include <vector>

#include "types.h"

// The work area in screen pixels (SystemParametersInfo SPI_GETWORKAREA).
rect get_work_area();
// `r` moved, keeping its size, so that it lies wholly on the work area; one
// larger than the area keeps its top-left corner on it.
rect fit_on_work_area(const rect& r);
// Moves `window` wholly onto the work area; true when it moved.
bool keep_on_work_area(hwnd window);
// Whether `r` lies wholly on the work area.
bool lies_on_work_area(const rect& r);
// Where a window of `r`'s size goes when it has no place of its own: in
// columns beside the first of `taken` (the window the others gather round),
// each column filled from the top down, the next column to the right of the
// widest window so far, and at last the columns to its left; the first place
// that lies on the work area and covers none of `taken`. Where there is none,
// the place on the work area that keeps clear of the first window if it can
// and covers the least of the others. With nothing taken, the work area's
// top-left corner, a margin in.
rect layout_place(const rect& r, const std::vector<rect>& taken);
// Moves `window` to the first place beside the windows in `keep_clear` (to
// the right, below, to the left, above each of them) where it lies on the
// work area and covers none of them. Where there is no such place it stays
// where it is, kept on the work area. True when it ends clear of them all.
bool place_clear_of(hwnd window, const std::vector<hwnd>& keep_clear);
// As place_clear_of, but a window too large for any place clear of them is
// made smaller, down to `min_width` by `min_height`, to fit the largest free
// band of the work area beside them (right of, below, left of or above them
// all, or one of them where that band covers none of the others). True when
// it ends clear of them all.
bool fit_clear_of(hwnd window, const std::vector<hwnd>& keep_clear, int min_width, int min_height);
