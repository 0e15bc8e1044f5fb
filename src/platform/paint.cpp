// SPDX-License-Identifier: GPL-3.0-or-later
// Invalidation and painting through the host's surface.
#include "platform/paint.h"

#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/window_table.h"

namespace {

// Outside a paint, drawing goes nowhere.
class null_surface : public paint_surface {
public:
    text_metrics metrics() const override { return {}; }
    void fill_background(const rect&) override {}
    void move_to(int, int) override {}
    void line_to(int, int) override {}
    void draw_text(const std::string&, const rect&, unsigned) override {}
};

// The paint in progress; written by paint_window only.
struct paint_state {
    null_surface nothing;
    // Borrowed from the caller of paint_window, and null while no paint is running.
    paint_surface* current = nullptr;
    hwnd window = 0;
};
paint_state painting;

}  // namespace

bool invalidate(hwnd window, bool erase) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    // A request to erase sticks until a paint or validation: erase true followed by erase false
    // still erases.
    entry->erase_on_paint = entry->erase_on_paint || erase;
    if (!entry->record.invalid) {
        entry->record.invalid = true;
    }
    // Sent on every call, even when the window was already marked.
    notify(window, window_change::invalidated);
    return true;
}

void validate_window(hwnd window) {
    if (window_entry* entry = find_entry(window)) {
        entry->record.invalid = false;
        entry->erase_on_paint = false;
    }
}

bool update_window(hwnd window) {
    const window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    if (entry->record.invalid) {
        send_message(window, WM_PAINT, 0, 0);
    }
    return true;
}

void paint_window(hwnd window, paint_surface& surface) {
    if (!is_window(window)) {
        return;
    }
    // Paints may nest (a paint that updates another window).
    paint_surface* const outer_surface = painting.current;
    const hwnd outer_window = painting.window;
    painting.current = &surface;
    painting.window = window;
    send_message(window, WM_PAINT, 0, 0);
    // Hands the outer paint its own surface and window back: if painting A paints B, a later
    // begin_paint for A must find A again.
    painting.current = outer_surface;
    painting.window = outer_window;
    // Clears the mark even when the procedure never called end_paint. The entry is looked up anew,
    // as the procedure may have changed the window table.
    validate_window(window);
}

paint_surface& begin_paint(hwnd window) {
    window_entry* entry = find_entry(window);
    // The window must match too, so a WM_PAINT that update_window sends to a second window during
    // a paint does not draw on the first one's surface.
    if (entry == nullptr || painting.current == nullptr || painting.window != window) {
        return painting.nothing;
    }
    if (entry->erase_on_paint) {
        rect client;
        get_client_rect(window, client);
        painting.current->fill_background(client);
        // Cleared at once, so that a second begin_paint in the same paint does not wipe what was
        // drawn.
        entry->erase_on_paint = false;
    }
    return *painting.current;
}

void end_paint(hwnd window) {
    // The surface stays current until paint_window restores the outer one; only the window's marks
    // change here.
    validate_window(window);
}
