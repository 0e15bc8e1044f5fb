// The procedures of the four housekeeping windows. They only place and track
// themselves: their fields are written by the decode pass.
#include "common/panel_controls.h"
#include "displays/display_window.h"
#include "displays/display_windows.h"

lresult status_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_window_proc(window, message, positions.com, PANEL_STATUS_BOX);
}

lresult navigation_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_window_proc(window, message, positions.nav, PANEL_NAV_BOX);
}

lresult power_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_window_proc(window, message, positions.pwr, PANEL_POWER_BOX);
}

lresult temperature_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_window_proc(window, message, positions.temp, PANEL_TEMP_BOX);
}
