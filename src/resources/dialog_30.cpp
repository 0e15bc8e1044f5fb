// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 30: the Publish window, open while blocks go to a broker. It shows
// the station and broker, the link's state, how many messages wait in the
// spool, why the last connection attempt failed, and every station's
// presence as the broker keeps it. Like the Logging window
// it has no system menu: it stays while publishing is on.
#include "platform/messages.h"
#include "resources/publish_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long shown = WS_VISIBLE;
}  // namespace

const dialog_template dialog_30 = {
    .number = PUBLISH_DIALOG,
    .caption = "Publish",
    .font_name = "MS Sans Serif",
    .font_size = 8,
    .x = 10,
    .y = 90,
    .width = 170,
    .height = 62,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {PUBLISH_TARGET_FIELD, control_kind::static_text, "", 4, 5, 162, 8, shown | SS_LEFT},
            {PUBLISH_STATE_FIELD, control_kind::static_text, "", 4, 15, 100, 8, shown | SS_LEFT},
            {PUBLISH_SPOOLED_FIELD, control_kind::static_text, "0", 106, 15, 30, 8,
             shown | SS_RIGHT},
            {-1, control_kind::static_text, "Spooled", 139, 15, 28, 8, shown | SS_LEFT},
            {PUBLISH_ERROR_FIELD, control_kind::static_text, "", 4, 25, 162, 22, shown | SS_LEFT},
            {PUBLISH_STATIONS_FIELD, control_kind::static_text, "", 4, 48, 162, 10,
             shown | SS_LEFT},
            {-1, control_kind::shade, "", 2, 2, 166, 58, shown | BSS_FRAME},
        },
};
