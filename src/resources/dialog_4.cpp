// Dialog 4: the Playback window.
#include "platform/messages.h"
#include "resources/templates.h"

namespace {
constexpr unsigned long shown = WS_VISIBLE;
constexpr unsigned long button = WS_VISIBLE | WS_TABSTOP;
}  // namespace

const dialog_template dialog_4 = {
    .number = 4,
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
            // Faces drawn from the id: 801 a left triangle, 800 a right one, 802 two bars.
            {801, control_kind::picture_button, "Last", 35, 32, 16, 16, button},
            {800, control_kind::picture_button, "Next", 52, 32, 16, 16, button},
            {802, control_kind::picture_button, "", 103, 32, 16, 16, button},
            // The file name keeps its end when it is too long: passes are told
            // apart by the end of their names.
            {803, control_kind::static_text, "", 6, 6, 82, 8, shown | SS_LEFT | SS_PATHELLIPSIS,
             true},
            // Positions and counts are 32-bit: the row is shared out so that
            // each number field holds ten digits (condensed where needed).
            {804, control_kind::static_text, "Block", 6, 16, 17, 8, shown | SS_LEFT},
            {805, control_kind::static_text, "", 24, 16, 28, 8, shown | SS_LEFT},
            {806, control_kind::static_text, "of", 53, 16, 8, 8, shown | SS_LEFT},
            {807, control_kind::static_text, "", 62, 16, 26, 8, shown | SS_LEFT},
            {808, control_kind::shade, "", 3, 3, 88, 24, shown | BSS_FRAME},
            {809, control_kind::push_button, "Filters", 94, 2, 24, 12, button},
            {810, control_kind::shade, "", 0, 29, 121, 2, shown | BSS_HLINE},
            {811, control_kind::push_button, "Graph", 94, 15, 24, 12, button},
        },
};
