// SPDX-License-Identifier: GPL-3.0-or-later
// The paint of the graph window: axes, title, unit, limits, the mean anomaly
// row, the curve and the orbit boundaries with their labels.
#pragma once

#include "platform/types.h"

void paint_graph(hwnd window);
