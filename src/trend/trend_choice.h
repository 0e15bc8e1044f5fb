// SPDX-License-Identifier: GPL-3.0-or-later
// The Trend window's choice of channel and span (dialog 31): a list of
// every channel and field, and the span's two ends typed as ISO 8601 UTC
// times or spans back from now ("-30d"). It opens on what the view shows;
// OK applies the choice, and a time it cannot read, or a span that ends
// before it begins, is named in a message box while the dialog stays open.
#pragma once

#include "platform/types.h"
#include "trend/trend_view.h"

// Runs the dialog modally over `owner`; true when OK changed the view.
bool choose_trend_channel_and_span(hwnd owner, trend_view& view);
