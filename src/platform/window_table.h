// SPDX-License-Identifier: GPL-3.0-or-later
// The window table: the private model behind window.h, dialog.h and the loop.
//
// Every window is an entry owned by the table. An entry leaves the lookup as
// soon as it is destroyed, but its memory stays (in `retired`) while any
// procedure of it is still running, so code that called into a procedure may
// keep using the entry it held. Handles count up and are not reused until the
// 16-bit space wraps.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dialog.h"
#include "host.h"
#include "window.h"

// Cache-line aligned: a control's text is then read from one line.
struct alignas(64) window_entry {
    window_record record;
    int running = 0;          // procedures of this window on the call stack
    bool destroying = false;  // destroy_window has started on it
    bool erase_on_paint = false;
    bool hidden_by_minimize = false;  // hidden because its owner was minimised
    // Dialogs.
    bool modal = false;
    bool ended = false;  // end_dialog was called
    int result = 0;
    // Controls found by identifier before; each hit is checked against the
    // control's record, so the cache can never name a control it should not.
    std::unordered_map<int, hwnd> control_by_id;
};

// The state of the windowing model. Written only by the platform's window,
// dialog, control, menu and paint code; reset by reset_windows().
struct window_table {
    // The live entries, owned by their handle's slot: finding a window (done
    // for every control text the decoders write) costs one index, and making
    // one a single allocation, not a tree node besides.
    std::vector<std::unique_ptr<window_entry>> index;
    std::vector<hwnd> order;                             // live handles in creation order
    std::vector<std::unique_ptr<window_entry>> retired;  // destroyed, a procedure still runs
    std::vector<window_class> classes;
    hwnd focus = 0;
    std::vector<hwnd> modal_stack;  // dialogs whose modal loops run, innermost last
};

extern window_table windows_table;
// Handles keep counting across reset_windows, so a handle kept by a test from
// an earlier model never names a window of the new one.
extern hwnd next_window_handle;

// Inline: it runs for every control text the decoders write.
inline window_entry* find_entry(hwnd window) {
    const auto& index = windows_table.index;
    return window < index.size() ? index[window].get() : nullptr;
}
// Takes a destroyed window out of the lookup; its memory waits in `retired`
// while one of its procedures still runs.
void remove_entry(hwnd window);
// Called when a procedure of the entry returns: frees a retired entry.
void leave_procedure(window_entry& entry);
bool same_text_ignoring_case(const std::string& a, const std::string& b);
// A new entry with a fresh handle, entered into the table (not yet notified).
window_entry& add_entry();
// Tells the host of a change that happened, when it mirrors the windows. The
// host's wish is asked first: with a host that mirrors nothing no branch then
// turns on whether a text changed, which a predictor guesses wrong often.
inline void notify_if(bool changed, hwnd window, window_change what) {
    if (host_mirrors_windows() && changed) {
        current_host().window_changed(window, what);
    }
}
inline void notify(hwnd window, window_change what) {
    notify_if(true, window, what);
}
host& host_ref();

// Client-area insets of a top-level window as the host frames it.
frame_insets frame_of(const window_record& record);
bool is_top_level(const window_record& record);
// The dialog a control belongs to, or the window itself for a top-level window.
hwnd top_level_of(hwnd window);

// Built-in message handling of controls (they have no procedure of their own).
lresult control_message(window_entry& control, unsigned message, wparam wp, lparam lp);
// Sets a check mark and notifies when it changes.
void set_check(window_entry& control, int check);

// Default handling of a dialog whose procedure returned 0.
lresult default_dialog_proc(hwnd dialog, unsigned message, wparam wp, lparam lp);

// Menus: the copy of a class's menu template a new window gets.
std::vector<menu_item> menu_for_class(const window_class& cls);
bool menu_has_item(hwnd window, int id);

// Pieces that reset_windows clears in the other services.
void reset_timers();
void reset_queue();
void reset_drops();
void reset_watches();
// Clean-up when a window goes.
void drop_queued_messages(hwnd window);
bool message_queued(hwnd window, unsigned id, wparam wp);
void remove_queued(hwnd window, unsigned id, wparam wp);
void kill_window_timers(hwnd window);
// Clears the paint mark (the default WM_PAINT handling).
void validate_window(hwnd window);
// A new drop handle holding the dropped paths, for WM_DROPFILES.
wparam make_drop(const std::vector<std::string>& paths);
