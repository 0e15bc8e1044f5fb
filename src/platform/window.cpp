// SPDX-License-Identifier: GPL-3.0-or-later
// Window records: creation, destruction, geometry, visibility, texts, focus and
// the default window procedure. The table itself lives in window_table.cpp.
#include "platform/window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "platform/window_table.h"

namespace {

// Where CW_USEDEFAULT puts a new window, and how large it makes it (a share of
// the screen, as the 16-bit system did).
constexpr int DEFAULT_X = 24;
constexpr int DEFAULT_Y = 24;

// A linear search that ignores case, so "Graph" and "GRAPH" are one class. The result points into
// the class table; nullptr means no such class.
const window_class* find_class(const std::string& name) {
    for (const auto& cls : windows_table.classes) {
        if (same_text_ignoring_case(cls.name, name)) {
            return &cls;
        }
    }
    return nullptr;
}

// Only x and width are tested for CW_USEDEFAULT: a default x replaces y too, and a default width
// replaces the height, whatever the caller passed for them.
rect initial_bounds(int x, int y, int width, int height) {
    if (x == CW_USEDEFAULT) {
        x = DEFAULT_X;
        y = DEFAULT_Y;
    }
    if (width == CW_USEDEFAULT) {
        // Multiplying first matters in integer arithmetic, where 3 / 4 alone is 0. A 1024 by 768
        // screen gives a window of 768 by 576.
        width = host_ref().screen_width() * 3 / 4;
        height = host_ref().screen_height() * 3 / 4;
    }
    return {x, y, x + width, y + height};
}

// Tells the host only about a real change, so callers may set the same state again freely. The
// minimised state is left to minimize and restore.
void set_visible(window_entry& entry, bool visible) {
    if (entry.record.visible != visible) {
        entry.record.visible = visible;
        notify(entry.record.handle, window_change::shown);
    }
}

// The top-level windows `owner` owns, directly or through owned windows.
std::vector<hwnd> owned_tree(hwnd owner) {
    // Walks the ownership tree with a stack of owners still to be searched. If window 1 owns 2 and
    // 3, and 2 owns 4, the result is 2, 3, 4. The owner itself is not put in at the start, and the
    // search through found keeps a window from being listed or expanded twice.
    std::vector<hwnd> found;
    std::vector<hwnd> pending{owner};
    while (!pending.empty()) {
        const hwnd parent = pending.back();
        pending.pop_back();
        for (hwnd candidate : windows_table.order) {
            const window_entry* e = find_entry(candidate);
            if (e != nullptr && is_top_level(e->record) && e->record.owner == parent &&
                std::find(found.begin(), found.end(), candidate) == found.end()) {
                found.push_back(candidate);
                pending.push_back(candidate);
            }
        }
    }
    return found;
}

void send_client_size(hwnd window, unsigned kind) {
    rect client;
    // A minimised window reports a client area of 0 by 0, whatever its stored bounds, which stay
    // as they were for the restore.
    if (kind == SIZE_MINIMIZED || !get_client_rect(window, client)) {
        client = {};
    }
    send_message(window, WM_SIZE, kind, make_lparam(client.width(), client.height()));
}

// Minimising hides every window the window owns; restoring shows again the
// ones the minimising hid, and no others.
void minimize(hwnd window) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr || entry->record.minimized) {
        return;
    }
    entry->record.minimized = true;
    // A minimised window still counts as visible. The host is told directly rather than through
    // set_visible, which would stay silent when the window was visible already and only the
    // minimised state changed.
    entry->record.visible = true;
    notify(window, window_change::shown);
    for (hwnd owned : owned_tree(window)) {
        // Looked up again for each handle, because the list holds handles only and the host has
        // been called since it was made.
        window_entry* e = find_entry(owned);
        if (e != nullptr && e->record.visible) {
            // Marks only windows that were showing. One that was hidden already stays unmarked, so
            // restore leaves it hidden.
            e->hidden_by_minimize = true;
            set_visible(*e, false);
        }
    }
    send_client_size(window, SIZE_MINIMIZED);
}

void restore(hwnd window) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr || !entry->record.minimized) {
        return;
    }
    entry->record.minimized = false;
    entry->record.visible = true;
    notify(window, window_change::shown);
    for (hwnd owned : owned_tree(window)) {
        window_entry* e = find_entry(owned);
        if (e != nullptr && e->hidden_by_minimize) {
            // The mark is used up here; left set, it would make a later restore show a window that
            // had since been hidden for another reason.
            e->hidden_by_minimize = false;
            set_visible(*e, true);
        }
    }
    send_client_size(window, SIZE_RESTORED);
}

lresult system_command(hwnd window, wparam command, lparam lp) {
    // The low four bits of a WM_SYSCOMMAND command are reserved by Windows and have to be masked
    // off before comparing: 0xF012 becomes 0xF010, which is SC_MOVE.
    switch (command & 0xFFF0) {
        case SC_CLOSE:
            return send_message(window, WM_CLOSE, 0, 0);
        case SC_MOVE: {
            rect bounds;
            if (get_window_rect(window, bounds)) {
                // The halves are read as signed words, since a window may lie left of or above the
                // screen's origin: 0xFFFB means x = -5, not 65531. The size is passed on
                // unchanged, so only the position moves.
                const auto packed = static_cast<std::uint32_t>(lp);
                move_window(window, signed_low_word(packed), signed_high_word(packed),
                            bounds.width(), bounds.height(), true);
            }
            return 0;
        }
        case SC_MINIMIZE:
            minimize(window);
            return 0;
        case SC_RESTORE:
            restore(window);
            return 0;
        default:
            return 0;
    }
}

void destroy_controls(window_entry& dialog) {
    // The list is copied and emptied first, so that the host, when told of each control's end,
    // does not find the dialog still listing controls that are going away. Controls get no
    // WM_DESTROY; only the host is notified.
    const std::vector<hwnd> controls = dialog.record.children;
    dialog.record.children.clear();
    for (hwnd control : controls) {
        if (find_entry(control) != nullptr) {
            notify(control, window_change::destroyed);
            remove_entry(control);
        }
    }
}

}  // namespace

bool register_class(const window_class& cls) {
    // An empty name is refused as well as a taken one, and the comparison ignores case.
    if (cls.name.empty() || find_class(cls.name) != nullptr) {
        return false;
    }
    windows_table.classes.push_back(cls);
    return true;
}

hwnd create_window(const std::string& class_name, const std::string& caption, unsigned long style,
                   int x, int y, int width, int height, hwnd owner) {
    const window_class* cls = find_class(class_name);
    if (cls == nullptr) {
        return 0;
    }
    window_entry& entry = add_entry();
    window_record& record = entry.record;
    // The handle is copied because the procedure may destroy the window during WM_CREATE; from
    // then on the code goes by the handle, not the record.
    const hwnd handle = record.handle;
    record.class_name = cls->name;
    record.proc = cls->proc;
    // An owner that does not exist is dropped, and the window is created without one.
    record.owner = is_window(owner) ? owner : 0;
    record.text = caption;
    // The window starts hidden whatever the style asks for; the requested visibility is applied by
    // show_window at the end, once WM_CREATE has succeeded.
    record.style = style & ~WS_VISIBLE;
    record.enabled = (style & WS_DISABLED) == 0;
    record.menu = menu_for_class(*cls);
    record.bounds = initial_bounds(x, y, width, height);
    // The record is complete by now, and the host hears of the window before its procedure runs,
    // so changes made inside WM_CREATE concern a window the host already knows.
    notify(handle, window_change::created);

    // A procedure refuses its own creation by returning -1; the half-made window then goes through
    // the normal destruction, WM_DESTROY included.
    if (send_message(handle, WM_CREATE, 0, 0) == -1) {
        destroy_window(handle);
        return 0;
    }
    // The procedure may have destroyed the window itself and still returned something other than
    // -1.
    if (!is_window(handle)) {
        return 0;
    }
    // WS_MINIMIZE takes precedence and shows the window even without WS_VISIBLE.
    if ((style & WS_MINIMIZE) != 0) {
        show_window(handle, SW_SHOWMINIMIZED);
    } else if ((style & WS_VISIBLE) != 0) {
        show_window(handle, SW_SHOW);
    }
    return handle;
}

bool destroy_window(hwnd window) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    if (entry->destroying) {
        return true;  // asked again from inside its own destruction
    }
    // Set before anything that can call back into a procedure or the host, so that a nested
    // request ends at the check above instead of destroying twice.
    entry->destroying = true;
    if (!is_top_level(entry->record)) {
        // A control alone: take it out of its dialog's list.
        if (window_entry* dialog = find_entry(entry->record.owner)) {
            auto& children = dialog->record.children;
            children.erase(std::remove(children.begin(), children.end(), window), children.end());
        }
        if (windows_table.focus == window) {
            windows_table.focus = 0;
        }
        notify(window, window_change::destroyed);
        remove_entry(window);
        return true;
    }
    // The tree holds indirect windows too, but only direct ones are destroyed here; each call then
    // deals with its own, so the deepest go first. The lookup skips those that an earlier
    // destruction in this loop already took along.
    for (hwnd owned : owned_tree(window)) {
        const window_entry* e = find_entry(owned);
        if (e != nullptr && e->record.owner == window) {
            destroy_window(owned);
        }
    }
    destroy_controls(*entry);
    if (top_level_of(windows_table.focus) == window) {
        windows_table.focus = 0;
    }
    // Sent while the record is still in the table, so the procedure can still query its window,
    // though its owned windows and controls have been dealt with.
    send_message(window, WM_DESTROY, 0, 0);
    // After WM_DESTROY, so that timers the procedure starts while handling it are ended too.
    kill_window_timers(window);
    const auto& modals = windows_table.modal_stack;
    if (!entry->ended && std::find(modals.begin(), modals.end(), window) != modals.end()) {
        post_message(0, WM_NULL, 0, 0);  // wakes its modal loop, which then sees it gone
    }
    notify(window, window_change::destroyed);
    remove_entry(window);
    return true;
}

bool is_window(hwnd window) {
    return find_entry(window) != nullptr;
}

const window_record* find_window(hwnd window) {
    const window_entry* entry = find_entry(window);
    // Points at the live record, not a copy, so later changes show through it; it must not be used
    // after the window is destroyed.
    return entry != nullptr ? &entry->record : nullptr;
}

std::vector<hwnd> top_level_windows() {
    std::vector<hwnd> result;
    for (hwnd handle : windows_table.order) {
        const window_entry* entry = find_entry(handle);
        if (entry != nullptr && is_top_level(entry->record)) {
            result.push_back(handle);
        }
    }
    return result;
}

bool get_window_rect(hwnd window, rect& out) {
    const window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    out = entry->record.bounds;
    return true;
}

bool get_client_rect(hwnd window, rect& out) {
    const window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    const rect& bounds = entry->record.bounds;
    frame_insets insets;
    if (is_top_level(entry->record)) {
        insets = frame_of(entry->record);
    }
    // The outer size less the frame, never negative: 200 wide with insets of 4 on each side gives
    // 192, while 6 wide gives 0. Controls have no frame taken off.
    out = {0, 0, std::max(0, bounds.width() - insets.left - insets.right),
           std::max(0, bounds.height() - insets.top - insets.bottom)};
    return true;
}

bool move_window(hwnd window, int x, int y, int width, int height, bool repaint) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    const rect before = entry->record.bounds;
    const rect after{x, y, x + width, y + height};
    // An unchanged rectangle counts as success but causes no notification, repaint or message.
    if (before == after) {
        return true;
    }
    // Stored before the host and the procedure are called, so both read the new rectangle if they
    // ask.
    entry->record.bounds = after;
    notify(window, window_change::moved);
    if (repaint) {
        invalidate(window, true);
    }
    if (!is_top_level(entry->record)) {
        return true;
    }
    const bool moved = before.left != after.left || before.top != after.top;
    const bool sized = before.width() != after.width() || before.height() != after.height();
    if (moved) {
        const frame_insets insets = frame_of(entry->record);
        // WM_MOVE carries the client area's corner, not the frame's: with x = 100 and a left inset
        // of 4 it reports 104.
        send_message(window, WM_MOVE, 0, make_lparam(x + insets.left, y + insets.top));
    }
    // The WM_MOVE handler may have destroyed the window, so it is checked again before WM_SIZE.
    if (sized && is_window(window)) {
        send_client_size(window, SIZE_RESTORED);
    }
    return true;
}

bool show_window(hwnd window, int command) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    const bool was_visible = entry->record.visible;
    switch (command) {
        case SW_HIDE:
            // An explicit hide cancels the mark left by minimising the owner; otherwise restoring
            // the owner would show this window again.
            entry->hidden_by_minimize = false;
            set_visible(*entry, false);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            // minimize returns early for a window that is minimised already, so a hidden one has
            // to be made visible here. The same holds for restore below with a window that is not
            // minimised.
            set_visible(*entry, true);
            minimize(window);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            set_visible(*entry, true);
            restore(window);
            break;
        // Other commands only make the window visible; a minimised one stays minimised.
        default:
            set_visible(*entry, true);
            break;
    }
    return was_visible;
}

bool is_iconic(hwnd window) {
    const window_entry* entry = find_entry(window);
    return entry != nullptr && entry->record.minimized;
}

bool is_window_visible(hwnd window) {
    const window_entry* entry = find_entry(window);
    if (entry == nullptr || !entry->record.visible) {
        return false;
    }
    // A control shows only while its dialog does.
    return is_top_level(entry->record) || is_window_visible(entry->record.owner);
}

bool enable_window(hwnd window, bool enable) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    const bool was_disabled = !entry->record.enabled;
    // Only a real change reaches the host. The return value tells the earlier state, not success,
    // so false can also mean that the window does not exist.
    if (entry->record.enabled != enable) {
        entry->record.enabled = enable;
        notify(window, window_change::enabled);
    }
    return was_disabled;
}

bool is_window_enabled(hwnd window) {
    const window_entry* entry = find_entry(window);
    return entry != nullptr && entry->record.enabled;
}

namespace {

// A word of the bytes at from, and the same stored at to, in any alignment.
template <typename word>
word load_word(const char* from) {
    word value;
    std::memcpy(&value, from, sizeof value);
    return value;
}
template <typename word>
void store_word(char* to, word value) {
    std::memcpy(to, &value, sizeof value);
}

// Compares n bytes of to and from and copies from over to, for a word size k
// with k <= n <= 2k: the first and the last k bytes (which overlap) cover
// them all. No branch depends on the bytes, since a changing number differs
// at a place no predictor can guess. True when any byte differed.
template <typename word>
bool copy_compare_words(char* to, const char* from, std::size_t n) {
    // Everything is loaded before anything is stored: with n = 3 and 2-byte words, bytes 0-1 and
    // 1-2 share byte 1, and storing the first word early would spoil the comparison of the last.
    const word first = load_word<word>(from);
    const word last = load_word<word>(from + n - sizeof(word));
    // XOR leaves zero only where the bits agree, and OR gathers both results. The cast brings
    // 16-bit words back from the int they are promoted to.
    const word differ = static_cast<word>((load_word<word>(to) ^ first) |
                                          (load_word<word>(to + n - sizeof(word)) ^ last));
    store_word(to, first);
    store_word(to + n - sizeof(word), last);
    return differ != 0;
}

// Control texts are short, and a changed number mostly keeps its length: a
// text of the same length up to 16 bytes is compared and overwritten in a
// few word operations, longer ones from their first difference. True when
// the text changed.
bool overwrite_text(std::string& own, std::string_view text) {
    const std::size_t n = text.size();
    if (own.size() != n) {
        own.assign(text);  // within the capacity it has: no allocation
        return true;
    }
    char* to = own.data();
    const char* from = text.data();
    // The widest word that fits is taken: n = 11 uses 8-byte words at offsets 0 and 3, n = 5 uses
    // 4-byte words at 0 and 1. Lengths 0 and 1 go to the loop below with the long texts.
    if (n >= 2 && n <= 16) {
        if (n >= 8) {
            return copy_compare_words<std::uint64_t>(to, from, n);
        }
        if (n >= 4) {
            return copy_compare_words<std::uint32_t>(to, from, n);
        }
        return copy_compare_words<std::uint16_t>(to, from, n);
    }
    // Skips the equal start, so an unchanged text is only read, not written. An empty text ends
    // here at once as unchanged.
    std::size_t i = 0;
    while (i < n && to[i] == from[i]) {
        ++i;
    }
    if (i == n) {
        return false;
    }
    for (; i < n; ++i) {
        to[i] = from[i];
    }
    return true;
}

}  // namespace

bool set_window_text(hwnd window, std::string_view text) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    // The text is overwritten while the arguments are evaluated, so the record holds the new one
    // before the host can be told. The function's own result says that the window exists, not that
    // the text changed.
    notify_if(overwrite_text(entry->record.text, text), window, window_change::text);
    return true;
}

bool set_control_tooltip(hwnd control, std::string_view text) {
    window_entry* entry = find_entry(control);
    if (entry == nullptr) {
        return false;
    }
    notify_if(overwrite_text(entry->record.tooltip, text), control, window_change::text);
    return true;
}

std::string get_control_tooltip(hwnd control) {
    const window_entry* entry = find_entry(control);
    return entry != nullptr ? entry->record.tooltip : std::string();
}

bool set_stands_for_owner(hwnd window, bool stands) {
    window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return false;
    }
    // Sets the flag alone, with no notification to the host from here.
    entry->record.stands_for_owner = stands;
    return true;
}

std::string get_window_text(hwnd window) {
    const window_entry* entry = find_entry(window);
    return entry != nullptr ? entry->record.text : std::string();
}

hwnd get_owner(hwnd window) {
    const window_entry* entry = find_entry(window);
    return entry != nullptr ? entry->record.owner : 0;
}

hwnd set_focus(hwnd window) {
    // Zero is allowed and clears the focus. A handle that names no window leaves the focus alone
    // and returns 0, the same value as when nothing had the focus before.
    if (window != 0 && !is_window(window)) {
        return 0;
    }
    const hwnd previous = windows_table.focus;
    if (previous == window) {
        return previous;
    }
    // Stored before either notification, so the host already sees the new focus when told about
    // the window that lost it.
    windows_table.focus = window;
    if (is_window(previous)) {
        notify(previous, window_change::focus);
    }
    if (window != 0) {
        notify(window, window_change::focus);
        const window_entry* entry = find_entry(window);
        // Only top-level windows get WM_SETFOCUS, with the previous focus in wparam; for a control
        // the host alone is told.
        if (is_top_level(entry->record)) {
            send_message(window, WM_SETFOCUS, previous, 0);
        }
    }
    return previous;
}

hwnd get_focus() {
    // The stored handle may outlive its window, so it is checked on reading and a stale one reads
    // as no focus.
    return is_window(windows_table.focus) ? windows_table.focus : 0;
}

int get_system_metrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return host_ref().screen_width();
        case SM_CYSCREEN:
            return host_ref().screen_height();
        default:
            return 0;
    }
}

lresult default_window_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_CLOSE:
            // A procedure that wants to refuse or delay closing handles WM_CLOSE itself and does
            // not pass it on to here. SC_CLOSE leaves it that chance, since system_command sends
            // WM_CLOSE to the window instead of destroying it directly.
            destroy_window(window);
            return 0;
        case WM_SYSCOMMAND:
            return system_command(window, wp, lp);
        case WM_PAINT:
            validate_window(window);
            return 0;
        default:
            return 0;
    }
}
