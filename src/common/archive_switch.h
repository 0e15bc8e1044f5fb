// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's doors to the archive, which lives above the application:
// the Options window's "Archive" box switches archiving, and the graph
// window's "&Trend" opens the Trend window on its channel. The viewer sets
// them when it starts; empty, the application goes without.
#pragma once

#include <functional>
#include <string>

struct archive_switch {
    std::function<void(bool enabled)> changed;
    std::function<void(const std::string& series)> open_trend;
};
extern archive_switch archive_option;
