// SPDX-License-Identifier: GPL-3.0-or-later
// The procedures of the housekeeping windows. They only place and track
// themselves: their fields are rendered from the decoded record.
#include "displays/housekeeping_windows.h"

#include "displays/display_window.h"

namespace {

lresult housekeeping_proc(record_window section, hwnd window, unsigned message) {
    const housekeeping_window& row = housekeeping_window_of(section);
    return housekeeping_window_proc(window, message, positions.*row.position, row.panel_box,
                                    windows.*row.handle);
}

}  // namespace

lresult status_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_proc(record_window::status, window, message);
}
lresult navigation_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_proc(record_window::navigation, window, message);
}
lresult power_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_proc(record_window::power, window, message);
}
lresult temperature_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_proc(record_window::temperature, window, message);
}
