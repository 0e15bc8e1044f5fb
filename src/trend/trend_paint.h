// SPDX-License-Identifier: GPL-3.0-or-later
// The Trend window's picture, the one drawing of a trend: the window paints
// it, and zanvik-decode --trend --png writes it through the same window.
//
// Each plot column is a vertical line from its minimum to its maximum, so a
// spike of one sample among thousands shows; neighbouring columns are
// joined unless more than a minute without samples lies between them,
// which stays a gap. Value labels on the left, times (UTC) below, the
// series and span above, and the column under the pointer read out.
#pragma once

#include "platform/paint.h"
#include "trend/trend_view.h"

// Gaps shorter than this are joined: blocks come every 550 ms, passes last minutes.
inline constexpr std::int64_t TREND_GAP_MS = 60'000;

void paint_trend(paint_surface& surface, const trend_view& view, int client_width,
                 int client_height);
