// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 10: the Logging window. A caption but no system menu: it closes only
// when logging stops.
#include "platform/messages.h"
#include "resources/logging_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long shown = WS_VISIBLE;
constexpr unsigned long button = WS_VISIBLE | WS_TABSTOP;
constexpr bool file_names = true;  // the text is file-system bytes, not Windows-1252
}  // namespace

const dialog_template dialog_10 = {
    .number = LOGGING_DIALOG,
    .caption = "Logging",
    .font_name = "MS Sans Serif",
    .font_size = 8,
    .x = 10,
    .y = 33,
    .width = 59,
    .height = 52,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            // Resume is disabled while writing, pause while paused; the same
            // pictures as the Playback window's step and end buttons.
            {LOGGING_RESUME_BUTTON, control_kind::picture_button, "", 6, 29, 18, 20,
             button | WS_DISABLED, button_bitmap::step_forward},
            {LOGGING_PAUSE_BUTTON, control_kind::picture_button, "", 34, 30, 18, 20, button,
             button_bitmap::pause},
            {LOGGING_NAME_FIELD, control_kind::static_text, "", 3, 6, 52, 8,
             shown | SS_LEFT | SS_PATHELLIPSIS, button_bitmap::none, file_names},
            // Wide enough for every 32-bit count, condensed where needed.
            {LOGGING_COUNT_FIELD, control_kind::static_text, "", 3, 15, 28, 8, shown | SS_LEFT},
            {-1, control_kind::static_text, "Blocks", 32, 15, 23, 8, shown | SS_LEFT},
            {-1, control_kind::shade, "", 2, 3, 55, 24, shown | BSS_FRAME},
        },
};
