// The viewer's archiving, switched on and off by the Options window's
// "Archive" box. The archive lives above the application; the viewer sets
// `changed` when it starts archiving, and nothing else calls it.
#pragma once

#include <functional>

struct archive_switch {
    std::function<void(bool enabled)> changed;  // empty: no archiving to switch
};
extern archive_switch archive_option;
