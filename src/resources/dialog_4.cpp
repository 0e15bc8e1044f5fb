// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 4: the Playback window.
#include "platform/messages.h"
#include "resources/playback_ids.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long shown = WS_VISIBLE;
constexpr unsigned long button = WS_VISIBLE | WS_TABSTOP;
constexpr bool file_names = true;  // the text is file-system bytes, not Windows-1252
}  // namespace

const dialog_template dialog_4 = {
    .number = PLAYBACK_DIALOG,
    .caption = "Playback",
    .font_name = "",  // the system font
    .font_size = 0,
    .x = 102,
    .y = 40,
    .width = 121,
    .height = 50,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION,
    .controls =
        {
            {PLAYBACK_LAST_BUTTON, control_kind::picture_button, "Last", 35, 32, 16, 16, button,
             button_bitmap::step_back},
            {PLAYBACK_NEXT_BUTTON, control_kind::picture_button, "Next", 52, 32, 16, 16, button,
             button_bitmap::step_forward},
            {PLAYBACK_END_BUTTON, control_kind::picture_button, "", 103, 32, 16, 16, button,
             button_bitmap::pause},
            // The file name keeps its end when it is too long: passes are told
            // apart by the end of their names.
            {PLAYBACK_NAME_FIELD, control_kind::static_text, "", 6, 6, 82, 8,
             shown | SS_LEFT | SS_PATHELLIPSIS, button_bitmap::none, file_names},
            // Positions and counts are 32-bit: the row is shared out so that
            // each number field holds ten digits (condensed where needed).
            {804, control_kind::static_text, "Block", 6, 16, 17, 8, shown | SS_LEFT},
            {PLAYBACK_POSITION_FIELD, control_kind::static_text, "", 24, 16, 28, 8,
             shown | SS_LEFT},
            {806, control_kind::static_text, "of", 53, 16, 8, 8, shown | SS_LEFT},
            {PLAYBACK_COUNT_FIELD, control_kind::static_text, "", 62, 16, 26, 8, shown | SS_LEFT},
            {808, control_kind::shade, "", 3, 3, 88, 24, shown | BSS_FRAME},
            {PLAYBACK_FILTERS_BUTTON, control_kind::push_button, "Filters", 94, 2, 24, 12, button},
            {810, control_kind::shade, "", 0, 29, 121, 2, shown | BSS_HLINE},
            {PLAYBACK_GRAPH_BUTTON, control_kind::push_button, "Graph", 94, 15, 24, 12, button},
        },
};
