// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's way to the Trend window: the graph window's "&Trend" opens
// it on the archive of section "Archive" (Path=, the default file without).
#pragma once

void install_trend_opening();
