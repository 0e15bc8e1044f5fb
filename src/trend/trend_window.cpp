// SPDX-License-Identifier: GPL-3.0-or-later
#include "trend/trend_window.h"

#include <memory>

#include "archive/trend_csv.h"
#include "common/app_windows.h"
#include "common/panel_controls.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/whole_file.h"
#include "platform/window.h"
#include "platform/window_output.h"
#include "platform/work_area.h"
#include "resources/panel_ids.h"
#include "resources/trend_menu_ids.h"
#include "trend/trend_choice.h"
#include "trend/trend_paint.h"
#include "trend/trend_view.h"

namespace {

// The one Trend window's state. Written by the open and destroy functions
// and by the window's procedure.
struct trend_window_state {
    // 0 while there is no window; WM_DESTROY puts it back to 0.
    hwnd window = 0;
    std::unique_ptr<archive_store> owned_store;  // the window's own; none for a picture
    trend_view view;
};
// view.store points either at owned_store or at the store lent to make_trend_picture_window, which
// the caller must keep alive until that window is destroyed. There is one state, so one window at
// a time can use it.
trend_window_state trend;

// These values index offered_types(), so the two must keep the same order.
enum saved_type { SAVE_PNG, SAVE_PDF, SAVE_CSV };
const std::vector<save_file_type>& offered_types() {
    static const std::vector<save_file_type> types = {
        {"PNG image", "png"}, {"PDF document", "pdf"}, {"CSV values", "csv"}};
    return types;
}

// The same layout as paint uses, so that mouse positions and drawn columns agree.
trend_layout client_layout(hwnd window) {
    rect client;
    get_client_rect(window, client);
    return layout_trend(client.width(), client.height());
}

void paint(hwnd window) {
    rect client;
    get_client_rect(window, client);
    const trend_layout plot = layout_trend(client.width(), client.height());
    // Commands and mouse handling just change the request and invalidate; the archive is read
    // here, before drawing, and not at all if the columns still fit. A resize needs no more than a
    // repaint, because the new width no longer matches the column count.
    refresh_trend(trend.view, plot.width());
    paint_surface& surface = begin_paint(window);
    paint_trend(surface, trend.view, client.width(), client.height());
    end_paint(window);
}

bool write_csv(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "the file cannot be opened";
        return false;
    }
    bool written = true;
    try {
        write_trend_samples(
            *trend.view.store, trend.view.request, false, [&](const std::string& line) {
                // Once a write falls short, `written` stays false and the remaining lines are
                // skipped, though the query runs on to its end.
                written = written && std::fwrite(line.data(), 1, line.size(), file) == line.size();
            });
    } catch (const sql_error& e) {
        error = e.what();
        // The file is closed on this path too, as nothing else owns the handle.
        std::fclose(file);
        return false;
    }
    // fclose comes first in the test so that it runs even after a failed write. It also flushes
    // what is still buffered, so a full disk may show up just here.
    if (std::fclose(file) != 0 || !written) {
        error = "the disk did not take the whole file";
        return false;
    }
    return true;
}

std::string extension_of(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "out.d/trend" has no extension, while
    // "out.d/trend.csv" has "csv".
    return dot == std::string::npos || (slash != std::string::npos && dot < slash)
               ? ""
               : path.substr(dot + 1);
}

void save_as(hwnd window) {
    std::string name = trend.view.request.name + ".png";
    for (char& c : name) {
        // A slash in a series name would be taken for a directory in the suggested file name.
        c = c == '/' ? '-' : c;
    }
    const auto choice = ask_save_file_name(window, "Save Trend", offered_types(), name);
    if (!choice || choice->path.empty()) {
        return;
    }
    std::string path = choice->path;
    int type = -1;
    for (std::size_t i = 0; i < offered_types().size(); ++i) {
        // A known extension typed by the user decides the format, ahead of the type picked in the
        // dialog.
        if (offered_types()[i].extension == extension_of(path)) {
            type = static_cast<int>(i);
        }
    }
    if (type < 0) {
        // With no known extension the dialog's type decides, or PNG if that is out of range, and
        // its extension is added: "trend.txt" saved as CSV becomes "trend.txt.csv". The bound 3
        // must follow the length of offered_types().
        type = choice->type >= 0 && choice->type < 3 ? choice->type : SAVE_PNG;
        path += "." + offered_types()[static_cast<std::size_t>(type)].extension;
    }
    std::string error;
    // The writers get a temporary path from write_whole_file and must write there, not to `path`.
    // The format is settled beforehand, so it does not depend on the temporary name.
    const bool saved = write_whole_file(
        path,
        [&](const std::string& temporary, std::string& why) {
            if (type == SAVE_CSV) {
                return write_csv(temporary, why);
            }
            return write_window_picture(
                window, type == SAVE_PDF ? picture_format::pdf : picture_format::png, temporary,
                why);
        },
        error);
    if (!saved) {
        message_box(window, "Cannot save " + path + ": " + error, "File Error",
                    MB_OK | MB_ICONEXCLAMATION);
    }
}

void print(hwnd window) {
    std::string error;
    // Just a failure is reported; other results end without a message.
    if (print_window(window, error) == print_result::failed) {
        message_box(window, "Cannot print the trend: " + error, "Print Error",
                    MB_OK | MB_ICONEXCLAMATION);
    }
}

// Cases that change the view break out to the repaint at the end, while those that return leave
// the picture as it is.
void on_command(hwnd window, int id) {
    switch (id) {
        case CMD_TREND_SAVE_AS:
            save_as(window);
            return;
        case CMD_TREND_PRINT:
            print(window);
            return;
        case CMD_TREND_EXIT:
            destroy_window(window);
            // Returns at once, since the handle must not be invalidated after the window is
            // destroyed.
            return;
        case CMD_TREND_LAST_PASS:
            set_trend_span(trend.view, trend_span::last_pass);
            break;
        case CMD_TREND_DAY:
            set_trend_span(trend.view, trend_span::day);
            break;
        case CMD_TREND_WEEK:
            set_trend_span(trend.view, trend_span::week);
            break;
        case CMD_TREND_MONTH:
            set_trend_span(trend.view, trend_span::month);
            break;
        case CMD_TREND_ALL:
            set_trend_span(trend.view, trend_span::all);
            break;
        case CMD_TREND_BACK:
            pan_trend(trend.view, -0.5);
            break;
        case CMD_TREND_FORWARD:
            pan_trend(trend.view, 0.5);
            break;
        case CMD_TREND_ZOOM_OUT:
            // Doubles the span about the plot's middle column, so a quarter of the new span lies
            // on each side of the old one.
            zoom_trend(trend.view, client_layout(window).width() / 2, client_layout(window).width(),
                       2.0);
            break;
        // Both commands open the same dialog, which covers channel and span; without a change
        // there is nothing to repaint.
        case CMD_TREND_FROM_TO:
        case CMD_TREND_CHOOSE:
            if (!choose_trend_channel_and_span(window, trend.view)) {
                return;
            }
            break;
        case CMD_TREND_NEXT:
            step_trend_series(trend.view, 1);
            break;
        case CMD_TREND_PREVIOUS:
            step_trend_series(trend.view, -1);
            break;
        default:
            return;
    }
    invalidate(window, true);
}

int client_x(lparam lp) {
    // The low 16 bits are read as signed, so a position left of the client area, such as 0xFFFB,
    // comes out as -5 and not 65531.
    return signed_low_word(static_cast<std::uint32_t>(lp));
}

void on_mouse(hwnd window, unsigned message, wparam wp, lparam lp) {
    const trend_layout plot = client_layout(window);
    const int x = client_x(lp);
    switch (message) {
        case WM_MOUSEWHEEL: {
            // The wheel's movement is the signed high word: 0xFF88 is -120, one notch towards the
            // user.
            const int notches = static_cast<std::int16_t>(wp >> 16) / WHEEL_DELTA;
            // A notch away from the user halves the span about the pointer.
            zoom_trend(trend.view, x - plot.left, plot.width(), notches > 0 ? 0.5 : 2.0);
            break;
        }
        case WM_LBUTTONDOWN:
            trend.view.dragging = true;
            // Kept in client coordinates like pointer_x, which the painter compares it with;
            // plot.left comes off when the button is released.
            trend.view.drag_x = x;
            trend.view.pointer_x = x;
            break;
        case WM_LBUTTONUP:
            // A release without a press seen by this window zooms nothing. A press and release
            // less than 3 pixels apart is dropped by zoom_trend_to.
            if (trend.view.dragging) {
                trend.view.dragging = false;
                zoom_trend_to(trend.view, trend.view.drag_x - plot.left, x - plot.left,
                              plot.width());
            }
            break;
        case WM_RBUTTONDOWN:
            start_pan_trend(trend.view, x);
            trend.view.pointer_x = x;
            break;
        case WM_RBUTTONUP:
            // The last position is applied before the pan ends, because drag_pan_trend does
            // nothing once `panning` is false.
            drag_pan_trend(trend.view, x, plot.width());
            end_pan_trend(trend.view);
            break;
        default:
            // The button state is tested as well as the panning flag, so a pan whose release did
            // not reach this window does not go on with the button up.
            if ((wp & MK_RBUTTON) != 0) {
                drag_pan_trend(trend.view, x, plot.width());
            }
            trend.view.pointer_x = x;
            break;
    }
    // Each mouse message repaints, so the readout and the drag rectangle follow the pointer. A
    // plain move leaves the columns standing and costs no query.
    invalidate(window, true);
}

// trend.view must be filled in before this is called, as the window procedure paints from it. A
// width or height of 0 leaves the default size; the result is 0 when the window cannot be created.
hwnd create_trend(int width, int height, bool shown) {
    window_class cls;
    cls.name = TREND_WINDOW_CLASS;
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.proc = trend_window_proc;
    cls.menu = TREND_MENU;
    register_class(cls);  // already registered on a later call: fine
    const hwnd window =
        create_window(TREND_WINDOW_CLASS, "ZANVIK - Trend", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0);
    if (window == 0) {
        return 0;
    }
    trend.window = window;
    if (width > 0 && height > 0) {
        rect outer, client;
        get_window_rect(window, outer);
        get_client_rect(window, client);
        // The size asked for is the client area's, so the border and menu are added on: for a
        // client width of 800, an outer width of 1016 around a client of 1000 gives 816.
        move_window(window, outer.left, outer.top, width + outer.width() - client.width(),
                    height + outer.height() - client.height(), false);
    }
    // A picture window skips this, so it stays hidden and does not tick the panel's box.
    if (shown) {
        place_clear_of(window, {windows.graph_window, windows.control_panel});
        show_window(window, SW_SHOWNORMAL);
        set_panel_check(PANEL_TREND_BOX, 1);
    }
    return window;
}

}  // namespace

hwnd trend_window_handle() {
    return trend.window;
}

bool open_trend_window(const std::string& location, const std::string& series) {
    // An open window is reused with its archive and span; `location` is not read, and an unknown
    // series name leaves the current one showing.
    if (trend.window != 0 && is_window(trend.window)) {
        choose_trend_series(trend.view, series);
        invalidate(trend.window, true);
        // A minimised window has to be restored, since SW_SHOW alone would leave it minimised.
        show_window(trend.window, is_iconic(trend.window) ? SW_RESTORE : SW_SHOW);
        return true;
    }
    try {
        // If opening throws, the assignment does not take place and the state stays as it was.
        trend.owned_store = archive_store::open(location, false);
    } catch (const sql_error& e) {
        message_box(windows.control_panel, std::string("The archive cannot be read: ") + e.what(),
                    "Trend", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    trend.view = {};
    trend.view.store = trend.owned_store.get();
    if (!choose_trend_series(trend.view, series)) {
        // An unknown series name falls back to this one, so the window still has something to
        // show.
        choose_trend_series(trend.view, "Battery Volt");
    }
    // Comes after the series, because the span is looked up for the station in the request, and
    // before the window exists, so the first paint already has it.
    set_trend_span(trend.view, trend_span::last_pass);
    return create_trend(0, 0, true) != 0;
}

hwnd make_trend_picture_window(archive_store& store, const trend_request& request, int width,
                               int height) {
    // Any earlier window must go first: its WM_DESTROY clears the shared state and would otherwise
    // wipe the view set up below.
    destroy_trend_window();
    trend.view = {};
    trend.view.store = &store;
    trend.view.request = request;
    return create_trend(width, height, false);
}

void destroy_trend_window() {
    // Makes the call harmless when no window is open.
    if (trend.window != 0 && is_window(trend.window)) {
        destroy_window(trend.window);
    }
}

lresult trend_window_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_PAINT:
            paint(window);
            return 0;
        case WM_SIZE:
            invalidate(window, true);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEWHEEL:
            on_mouse(window, message, wp, lp);
            return 0;
        case WM_COMMAND:
            // Commands outside the Trend menu's range go on to the default procedure.
            if (low_word(wp) >= CMD_TREND_FIRST && low_word(wp) <= CMD_TREND_LAST) {
                on_command(window, low_word(wp));
                return 0;
            }
            break;
        case WM_CLOSE:
            destroy_window(window);
            return 0;
        case WM_DESTROY:
            // Just the recorded window may clear the shared state.
            if (trend.window == window) {
                set_panel_check(PANEL_TREND_BOX, 0);
                trend.window = 0;
                // The store and the view are reset together, because view.store may point at the
                // store being released here.
                trend.owned_store.reset();
                trend.view = {};
            }
            return 0;
        default:
            break;
    }
    return default_window_proc(window, message, wp, lp);
}
