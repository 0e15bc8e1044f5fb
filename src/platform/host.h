// SPDX-License-Identifier: GPL-3.0-or-later
// The front end under the platform layer.
//
// A host supplies the clock, the screen, fonts, message boxes and the waiting
// for outside events, and mirrors the model through change notifications. The
// Qt host draws real windows; the headless host (src/headless/) has a virtual
// clock and records what happens. Exactly one host is installed at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "types.h"
#include "window_output.h"

enum class window_change {
    created,
    destroyed,  // sent before the record goes; find_window still answers
    shown,      // visibility or minimised state changed
    moved,      // bounds changed
    text,       // caption or control text
    check,      // check mark of a check box or radio button
    enabled,
    list,         // list box entries
    selection,    // list box selection
    invalidated,  // needs a paint
    menu,         // menu check marks
    focus,
};

// Pixels per dialog-unit base: the average character width and the height of a font.
struct base_units {
    int x = 8;
    int y = 16;
};

// Thickness of a top-level window's frame around its client area.
struct frame_insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class host {
public:
    virtual ~host() = default;

    // Milliseconds on the host's clock (virtual on the headless host).
    virtual std::uint64_t now_ms() = 0;
    // Called by get_message with an empty queue: wait until an outside event may
    // have posted something, or until deadline_ms (UINT64_MAX: no timer runs).
    // This is where the host draws: a window marked invalid gets its WM_PAINT
    // from the host, through paint_window with the host's surface.
    virtual void wait_for_events(std::uint64_t deadline_ms) = 0;
    // Called by get_message when messages have kept it from waiting for a
    // while (HOST_TURN_MS): the host handles its outside events (input,
    // paints, watched descriptors) without waiting, so that a backlog of
    // messages never starves the screen or a stop request.
    virtual void take_turn() {}
    // Called when a modal loop starts, before it waits for anything.
    virtual void modal_loop_started(hwnd /*dialog*/) {}

    virtual int message_box(hwnd owner, const std::string& text, const std::string& caption,
                            unsigned style) = 0;

    virtual int screen_width() { return 1024; }
    virtual int screen_height() { return 768; }
    // The part of the screen that windows may use: desktop panels left out.
    virtual rect work_area() { return {0, 0, screen_width(), screen_height()}; }
    virtual base_units dialog_base_units(const std::string& font_name, int font_size);
    virtual frame_insets insets_for(unsigned long style, bool has_menu);

    // Saving and printing a window's picture (window_output.h). A host that
    // cannot offers no file name, and fails pictures and prints with a reason.
    virtual std::optional<save_file_choice> ask_save_file_name(
        hwnd /*owner*/, const std::string& /*title*/, const std::vector<save_file_type>& /*types*/,
        const std::string& /*suggested_name*/) {
        return std::nullopt;
    }
    virtual bool write_window_picture(hwnd /*window*/, picture_format /*format*/,
                                      const std::string& /*path*/, std::string& error) {
        error = "pictures cannot be made here";
        return false;
    }
    virtual print_result print_window(hwnd /*window*/, std::string& error) {
        error = "printing is not available";
        return print_result::failed;
    }
    virtual void page_setup_dialog(hwnd /*owner*/) {}
    virtual void printer_setup_dialog(hwnd /*owner*/) {}

    // Whether the host mirrors the model's windows and so wants window_changed.
    // A host that shows nothing says no, and the model then spends nothing on
    // telling it of the hundred texts that each housekeeping block changes.
    bool mirrors_windows() const { return mirrors_windows_; }
    // Called for every change while mirrors_windows() says yes.
    virtual void window_changed(hwnd /*window*/, window_change /*what*/) {}
    // `count` entries were inserted into a list box from index `first` on, and
    // nothing else about its entries changed: a host can add just those
    // instead of comparing the whole list, so a fill of n entries costs n.
    virtual void list_entries_added(hwnd list, int /*first*/, int /*count*/) {
        window_changed(list, window_change::list);
    }
    // A descriptor watch was added or removed (descriptor_watches() lists them).
    virtual void descriptor_watches_changed() {}

protected:
    // Set by the constructor of a host that mirrors the windows. A plain
    // flag, not a virtual, so that it holds for a host installed while it is
    // still being built, and costs one load to ask.
    bool mirrors_windows_ = false;
};

// Installs a host; nullptr installs a stand-in that draws nothing and whose
// clock stands still.
void set_host(host* h);
// The installed host; written by set_host only. Never null.
extern host* installed_host;
inline host& current_host() {
    return *installed_host;
}
// Inline: the model asks before every change it would tell.
inline bool host_mirrors_windows() {
    return installed_host->mirrors_windows();
}

// Descriptor watches: the comm driver asks to hear when a descriptor becomes
// readable; the host watches it and calls descriptor_readable, which runs the
// callback (it may post messages, or remove its own watch).
void watch_descriptor(int fd, std::function<void()> on_readable);
void unwatch_descriptor(int fd);
std::vector<int> descriptor_watches();
void descriptor_readable(int fd);
