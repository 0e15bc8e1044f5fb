// SPDX-License-Identifier: GPL-3.0-or-later
// The inner loop of a long curve's paint: most samples fall in the pixel
// column of the one before, start no new orbit and hold a byte, and of them
// only the greatest and the least byte count. Where the processor has SSE2
// four samples are asked at once; the answers are the sample-by-sample loop's.
#pragma once

#include <cstdint>

#include "graph/graph_scale.h"
#include "graph/graph_state.h"

// Goes from `sample` over every sample before `end` whose x falls in
// `column`, whose orbit is at most `boundary_orbit` and whose byte is below
// 256, widening [least, most] by their bytes; returns the first sample that
// is not such a one (or end).
const graph_sample* scan_column_bytes(const graph_sample* sample, const graph_sample* end,
                                      const x_pixels::pixel_span& column,
                                      std::uint16_t boundary_orbit, std::uint16_t& most,
                                      std::uint16_t& least);
