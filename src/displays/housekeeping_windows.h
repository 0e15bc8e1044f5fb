// SPDX-License-Identifier: GPL-3.0-or-later
// The housekeeping windows, one row each: the record section it renders, its
// template, its procedure, its handle, the control panel box that opens it
// and ticks while it exists, its saved position and the settings that keep
// it (section "Windows"), whether the main window
// (rather than the panel) owns it, and the decoder that fills its section of
// the record. The decode pass, the control panel, the rendering and the
// tests take the windows from here.
#pragma once

#include <array>
#include <cstddef>

#include "common/app_windows.h"
#include "common/positions.h"
#include "common/settings_schema.h"
#include "displays/decoders.h"
#include "displays/display_windows.h"
#include "platform/types.h"
#include "records/record_fields.h"
#include "resources/panel_ids.h"

struct housekeeping_window {
    record_window section;
    int dialog;
    window_proc proc;
    hwnd window_handles::*handle;
    int panel_box;
    window_position window_positions::*position;
    setting_id position_left, position_top;
    bool owned_by_main_window;
    void (*decode)(frame_decoder& frame);
};

inline constexpr std::array<housekeeping_window, RECORD_SECTION_COUNT> housekeeping_windows = {{
    {record_window::status, STATUS_DIALOG, status_window_proc, &window_handles::status_window,
     PANEL_STATUS_BOX, &window_positions::com, setting_id::com_left, setting_id::com_top, false,
     decode_status},
    {record_window::navigation, NAVIGATION_DIALOG, navigation_window_proc,
     &window_handles::navigation_window, PANEL_NAV_BOX, &window_positions::nav,
     setting_id::nav_left, setting_id::nav_top, false, decode_navigation},
    {record_window::power, POWER_DIALOG, power_window_proc, &window_handles::power_window,
     PANEL_POWER_BOX, &window_positions::pwr, setting_id::pwr_left, setting_id::pwr_top, false,
     decode_power},
    {record_window::temperature, TEMPERATURE_DIALOG, temperature_window_proc,
     &window_handles::temperature_window, PANEL_TEMP_BOX, &window_positions::temp,
     setting_id::temp_left, setting_id::temp_top, true, decode_temperature},
}};

// housekeeping_window_of indexes the table by section: every section has its
// row, in the order of record_window (a row left out reads as section 0).
static_assert(
    [] {
        for (std::size_t i = 0; i < housekeeping_windows.size(); ++i) {
            if (static_cast<std::size_t>(housekeeping_windows[i].section) != i) {
                return false;
            }
        }
        return true;
    }(),
    "housekeeping_windows must have one row per record section, in section order");

inline constexpr std::size_t HOUSEKEEPING_WINDOW_COUNT = housekeeping_windows.size();

constexpr const housekeeping_window& housekeeping_window_of(record_window section) {
    return housekeeping_windows[static_cast<std::size_t>(section)];
}
