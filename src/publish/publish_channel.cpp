// SPDX-License-Identifier: GPL-3.0-or-later
#include "publish/publish_channel.h"

// Maps each link state to fixed text for the operator; a value outside the enumeration gives an
// empty string, not null.
const char* link_state_text(link_state state) {
    switch (state) {
        case link_state::connecting:
            return "Connecting";
        case link_state::connected:
            return "Connected";
        case link_state::reconnecting:
            return "Reconnecting";
        case link_state::stopped:
            return "Stopped";
    }
    return "";
}
