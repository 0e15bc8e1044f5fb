// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 1: the control panel.
#include "platform/messages.h"
#include "resources/panel_ids.h"
#include "resources/templates.h"

namespace {

constexpr unsigned long VISIBLE = WS_VISIBLE;
constexpr unsigned long CAPTIONED_FRAME = BSS_FRAME | BSS_CAPTION | WS_VISIBLE;

}  // namespace

const dialog_template dialog_1 = {
    .number = CONTROL_PANEL_DIALOG,
    .caption = "Zanvik",
    .font_name = "",  // the system font
    .font_size = 0,
    .x = 32,
    .y = 22,
    // Wide enough for the window manager to show the whole title beside its
    // buttons (openbox's at 96 dpi takes 150 pixels for "Zanvik").
    .width = 67,
    .height = 208,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    .controls =
        {
            // The message window's selection: one group of seven, "Off" first.
            {PANEL_OFF_RADIO, control_kind::auto_radio_button, "Off", 5, 94, 21, 10,
             VISIBLE | WS_GROUP},
            {PANEL_RAW_RADIO, control_kind::auto_radio_button, "Raw", 5, 64, 25, 10, VISIBLE},
            {PANEL_K_RADIO, control_kind::auto_radio_button, "K", 5, 74, 16, 10, VISIBLE},
            {PANEL_M_RADIO, control_kind::auto_radio_button, "M", 5, 84, 17, 10, VISIBLE},
            {PANEL_Y_RADIO, control_kind::auto_radio_button, "Y", 34, 64, 17, 10, VISIBLE},
            {PANEL_L_RADIO, control_kind::auto_radio_button, "L", 34, 74, 16, 10, VISIBLE},
            {PANEL_N_RADIO, control_kind::auto_radio_button, "N", 34, 84, 17, 10, VISIBLE},
            // The group ends here, so the boxes below are no part of it.
            {PANEL_STATUS_BOX, control_kind::auto_check_box, "Status", 5, 119, 31, 10,
             VISIBLE | WS_GROUP},
            {PANEL_NAV_BOX, control_kind::auto_check_box, "Nav", 5, 129, 25, 10, VISIBLE},
            {PANEL_POWER_BOX, control_kind::auto_check_box, "Power", 5, 139, 31, 10, VISIBLE},
            {PANEL_TEMP_BOX, control_kind::auto_check_box, "Temp", 5, 149, 29, 10, VISIBLE},
            {PANEL_EVENTS_BOX, control_kind::auto_check_box, "Events", 5, 159, 34, 10, VISIBLE},
            // Playback sets this box itself: a click only asks.
            {PANEL_PLAYBACK_BOX, control_kind::check_box, "Playback", 5, 175, 42, 10, VISIBLE},
            {120, control_kind::shade, "Blocks", 2, 54, 63, 52, CAPTIONED_FRAME},
            {121, control_kind::static_text, "Block", 5, 14, 20, 8, SS_LEFT | VISIBLE},
            {PANEL_BLOCK_FIELD, control_kind::static_text, "", 33, 14, 16, 8, SS_LEFT | VISIBLE},
            {123, control_kind::static_text, "Bytes", 5, 23, 20, 8, SS_LEFT | VISIBLE},
            {PANEL_BYTES_FIELD, control_kind::static_text, "", 33, 23, 16, 8, SS_LEFT | VISIBLE},
            {125, control_kind::static_text, "CRC", 5, 32, 17, 8, SS_LEFT | VISIBLE},
            {PANEL_CRC_FIELD, control_kind::static_text, "", 33, 32, 16, 8, SS_LEFT | VISIBLE},
            {132, control_kind::shade, "Windows", 2, 108, 63, 98, CAPTIONED_FRAME},
            {PANEL_INPUT_FRAME, control_kind::shade, "Input", 2, 3, 63, 49, CAPTIONED_FRAME},
            {PANEL_OPTIONS_BOX, control_kind::auto_check_box, "Options", 5, 185, 36, 10, VISIBLE},
            // The Trend window sets this box itself: a click only asks.
            {PANEL_TREND_BOX, control_kind::check_box, "Trend", 5, 195, 36, 10, VISIBLE},
            // Logging sets this box itself: a click only asks.
            {PANEL_LOG_INPUT_BOX, control_kind::check_box, "Log Input", 5, 41, 42, 10, VISIBLE},
        },
};
