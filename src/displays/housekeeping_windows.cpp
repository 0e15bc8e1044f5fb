// The procedures of the four housekeeping windows. They only place and track
// themselves: their fields are written by the decode pass.
#include "common/app_windows.h"
#include "common/panel_controls.h"
#include "displays/display_window.h"
#include "displays/display_windows.h"

lresult status_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_window_proc(window, message, positions.com, PANEL_STATUS_BOX,
                                    windows.status_window);
}

lresult navigation_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_window_proc(window, message, positions.nav, PANEL_NAV_BOX,
                                    windows.navigation_window);
}

lresult power_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_window_proc(window, message, positions.pwr, PANEL_POWER_BOX,
                                    windows.power_window);
}

lresult temperature_window_proc(hwnd window, unsigned message, wparam, lparam) {
    return housekeeping_window_proc(window, message, positions.temp, PANEL_TEMP_BOX,
                                    windows.temperature_window);
}
