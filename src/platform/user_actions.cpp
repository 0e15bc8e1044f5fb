// SPDX-License-Identifier: GPL-3.0-or-later
// User actions: what a person at the screen can do, applied to the model the
// way the screen would, then reported to the window's procedure.
#include "platform/user_actions.h"

#include <algorithm>
#include <cctype>

#include "platform/dialog_keys.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/window_table.h"

namespace {

// The screen refuses input to a disabled window, to the controls of a
// disabled dialog, and to a window that is gone.
bool takes_input(hwnd window) {
    const window_entry* entry = find_entry(window);
    if (entry == nullptr || !entry->record.enabled) {
        return false;
    }
    // A top-level window answers for itself, while a control also needs its owner to be enabled.
    return is_top_level(entry->record) || is_window_enabled(entry->record.owner);
}

// Returns null for a window that is gone, disabled or not top-level, so callers need just one test
// before acting.
window_entry* top_level_taking_input(hwnd window) {
    window_entry* entry = find_entry(window);
    return entry != nullptr && is_top_level(entry->record) && takes_input(window) ? entry : nullptr;
}

// Sent, not posted, so the owner's procedure has run by the time this returns. It may have closed
// the dialog, so callers must not use the control's entry afterwards without looking it up again.
void notify_dialog(const window_entry& control, int notification) {
    send_message(control.record.owner, WM_COMMAND, static_cast<wparam>(control.record.id),
                 make_lparam(control.record.handle, notification));
}

// The group of a radio button runs from the nearest WS_GROUP control at or
// before it to the next WS_GROUP control.
void mark_radio(window_entry& button) {
    const window_entry* dialog = find_entry(button.record.owner);
    if (dialog == nullptr) {
        return;
    }
    const auto& children = dialog->record.children;
    const auto self = std::find(children.begin(), children.end(), button.record.handle);
    // Walks back to the control that opens the group, which may be the button itself. With no
    // WS_GROUP before it, the group starts at the first child.
    auto start = self;
    while (start != children.begin()) {
        const window_entry* e = find_entry(*start);
        if (e != nullptr && (e->record.style & WS_GROUP) != 0) {
            break;
        }
        --start;
    }
    for (auto it = start; it != children.end(); ++it) {
        window_entry* e = find_entry(*it);
        if (e == nullptr) {
            continue;
        }
        // The first control carries the WS_GROUP that opens this group, so only a later one ends
        // it. With A (group), B, C (group), D, marking B clears A and stops at C, and D keeps its
        // state.
        if (it != start && (e->record.style & WS_GROUP) != 0) {
            break;
        }
        // Only automatic radio buttons are cleared; other controls that share the group keep their
        // state.
        if (e->record.kind == control_kind::auto_radio_button && e != &button) {
            set_check(*e, 0);
        }
    }
    set_check(button, 1);
}

// Returns the list only if it is a list box taking input and index names an existing item. An
// empty list therefore gives null for every index, and callers may cast the index to unsigned.
window_entry* list_taking_input(hwnd dialog, int id, int index) {
    const hwnd control = get_dlg_item(dialog, id);
    window_entry* list = find_entry(control);
    if (list == nullptr || list->record.kind != control_kind::list_box || !takes_input(control) ||
        index < 0 || index >= static_cast<int>(list->record.items.size())) {
        return nullptr;
    }
    return list;
}

// Leaves the action to the window's procedure, which sees WM_SYSCOMMAND first. lp carries the new
// position for SC_MOVE and is 0 for the other commands.
void system_command(hwnd window, unsigned command, lparam lp = 0) {
    if (top_level_taking_input(window) != nullptr) {
        send_message(window, WM_SYSCOMMAND, command, lp);
    }
}

void press_key(hwnd window, unsigned key) {
    if (top_level_taking_input(window) == nullptr) {
        return;
    }
    const hwnd focus = get_focus();
    // The key goes to the focused control if it belongs to this window, else to the window itself.
    // It is posted, unlike the mouse messages, so it has no effect until the loop takes it from
    // the queue.
    const hwnd target = focus != 0 && top_level_of(focus) == window ? focus : window;
    post_message(target, WM_KEYDOWN, key, 0);
}

}  // namespace

namespace user {

void click(hwnd control) {
    window_entry* entry = find_entry(control);
    if (entry == nullptr || is_top_level(entry->record) || !takes_input(control)) {
        return;
    }
    // Automatic kinds change their state before the notification, so the owner already reads the
    // new one in its handler. A plain check_box only reports the click, and its mark is left to
    // the owner.
    switch (entry->record.kind) {
        case control_kind::auto_check_box:
            // Any state other than 0 is cleared, so the box only ever toggles between 0 and 1 from
            // here.
            set_check(*entry, entry->record.check != 0 ? 0 : 1);
            break;
        case control_kind::auto_radio_button:
            mark_radio(*entry);
            break;
        case control_kind::push_button:
        case control_kind::picture_button:
        case control_kind::check_box:
            break;
        default:
            return;  // texts, frames, fields and lists do not report clicks
    }
    set_focus(control);
    notify_dialog(*entry, BN_CLICKED);
}

void click(hwnd dialog, int id) {
    click(get_dlg_item(dialog, id));
}

// Replaces the whole text of the field rather than adding to it. Controls that are not edit fields
// ignore the call.
void type_text(hwnd dialog, int id, const std::string& text) {
    const hwnd control = get_dlg_item(dialog, id);
    const window_entry* entry = find_entry(control);
    if (entry == nullptr || entry->record.kind != control_kind::edit || !takes_input(control)) {
        return;
    }
    std::string typed = text;
    // Upper case is applied here, before the text is stored, as a field with ES_UPPERCASE would do
    // while typing. The cast keeps bytes above 127 valid for std::toupper.
    if ((entry->record.style & ES_UPPERCASE) != 0) {
        std::transform(typed.begin(), typed.end(), typed.begin(), [](char c) {
            return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        });
    }
    set_window_text(control, typed);
}

void select_entry(hwnd dialog, int id, int index) {
    window_entry* list = list_taking_input(dialog, id, index);
    if (list == nullptr) {
        return;
    }
    // The selection is set before the owner hears of it, so a handler for LBN_SELCHANGE reads the
    // new one. A list without LBS_NOTIFY changes silently.
    send_message(list->record.handle, LB_SETCURSEL, static_cast<wparam>(index), 0);
    if ((list->record.style & LBS_NOTIFY) != 0) {
        notify_dialog(*list, LBN_SELCHANGE);
    }
}

void double_click_entry(hwnd dialog, int id, int index) {
    if (list_taking_input(dialog, id, index) == nullptr) {
        return;
    }
    // A double click selects first, so the owner gets LBN_SELCHANGE before LBN_DBLCLK.
    select_entry(dialog, id, index);
    // The selection change may have closed the dialog: look the list up again.
    const window_entry* list = list_taking_input(dialog, id, index);
    // The second lookup checks the index again too, so a handler that shortened or disabled the
    // list also stops the double click.
    if (list != nullptr && (list->record.style & LBS_NOTIFY) != 0) {
        notify_dialog(*list, LBN_DBLCLK);
    }
}

void open_menu(hwnd window) {
    if (top_level_taking_input(window) != nullptr) {
        send_message(window, WM_INITMENU, 0, 0);
    }
}

void choose_menu_item(hwnd window, int id) {
    // WM_INITMENU gives the procedure its chance to enable or grey items before the choice is
    // judged. The handler may also close or disable the window, which is why the window is tested
    // again after it.
    open_menu(window);
    // A greyed item cannot be chosen.
    if (top_level_taking_input(window) != nullptr && menu_item_enabled(window, id)) {
        send_message(window, WM_COMMAND, static_cast<wparam>(id), 0);
    }
}

void press_mouse(hwnd window, int x, int y) {
    if (top_level_taking_input(window) != nullptr) {
        send_message(window, WM_LBUTTONDOWN, MK_LBUTTON, make_lparam(x, y));
    }
}

void release_mouse(hwnd window, int x, int y) {
    if (top_level_taking_input(window) != nullptr) {
        // The wparam tells which buttons are down; after the release none is, so it is 0.
        send_message(window, WM_LBUTTONUP, 0, make_lparam(x, y));
    }
}

void move_mouse(hwnd window, int x, int y, bool button_held) {
    if (top_level_taking_input(window) != nullptr) {
        // The held button must be passed by the caller, since no press is remembered between these
        // calls.
        send_message(window, WM_MOUSEMOVE, button_held ? MK_LBUTTON : 0, make_lparam(x, y));
    }
}

void press_right_mouse(hwnd window, int x, int y) {
    if (top_level_taking_input(window) != nullptr) {
        send_message(window, WM_RBUTTONDOWN, MK_RBUTTON, make_lparam(x, y));
    }
}

void release_right_mouse(hwnd window, int x, int y) {
    if (top_level_taking_input(window) != nullptr) {
        send_message(window, WM_RBUTTONUP, 0, make_lparam(x, y));
    }
}

void move_mouse_right_held(hwnd window, int x, int y) {
    if (top_level_taking_input(window) != nullptr) {
        // The same message as move_mouse sends, with the right button reported as held instead of
        // the left.
        send_message(window, WM_MOUSEMOVE, MK_RBUTTON, make_lparam(x, y));
    }
}

void turn_wheel(hwnd window, int x, int y, int notches) {
    if (top_level_taking_input(window) != nullptr) {
        // The turn is a signed 16-bit value in the high word. With the usual Windows WHEEL_DELTA
        // of 120, one notch back is -120, or 0xFF88, and the wparam becomes 0xFF880000. Up to 273
        // notches either way fit in 16 bits.
        const auto turn =
            static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * WHEEL_DELTA));
        send_message(window, WM_MOUSEWHEEL, static_cast<wparam>(turn) << 16, make_lparam(x, y));
    }
}

void move(hwnd window, int x, int y) {
    // The position travels as two 16-bit halves, so a negative coordinate has to be read back with
    // the signed word helpers.
    system_command(window, SC_MOVE, make_lparam(x, y));
}

void resize(hwnd window, int width, int height) {
    const window_entry* entry = top_level_taking_input(window);
    if (entry != nullptr) {
        // Keeps the top left corner in place. Unlike move, this calls move_window directly and
        // sends no WM_SYSCOMMAND.
        const rect bounds = entry->record.bounds;
        move_window(window, bounds.left, bounds.top, width, height, true);
    }
}

void minimize(hwnd window) {
    system_command(window, SC_MINIMIZE);
}

void restore(hwnd window) {
    system_command(window, SC_RESTORE);
}

void close(hwnd window) {
    // Only asks: nothing is destroyed here, and what happens next is up to the handling of
    // SC_CLOSE.
    system_command(window, SC_CLOSE);
}

void drop_files(hwnd window, const std::vector<std::string>& paths) {
    const window_entry* entry = top_level_taking_input(window);
    // Tested before make_drop, so a refused drop never creates a handle that nobody would receive.
    if (entry == nullptr || !entry->record.accepts_files) {
        return;
    }
    send_message(window, WM_DROPFILES, make_drop(paths), 0);
}

void press_enter(hwnd window) {
    press_key(window, VK_RETURN);
}

void press_escape(hwnd window) {
    press_key(window, VK_ESCAPE);
}

void press_tab(hwnd dialog, bool backwards) {
    const window_entry* entry = top_level_taking_input(dialog);
    if (entry == nullptr || !entry->record.is_dialog) {
        return;
    }
    const hwnd focus = get_focus();
    // 0 means no starting control, used when the focus is in another window or nowhere. If
    // next_tab_stop finds nothing, the focus stays where it is.
    const hwnd from = focus != 0 && top_level_of(focus) == dialog ? focus : 0;
    if (const hwnd to = next_tab_stop(dialog, from, backwards)) {
        set_focus(to);
    }
}

void press_arrow(hwnd dialog, unsigned key) {
    const hwnd focus = get_focus();
    const window_entry* control = find_entry(focus);
    if (top_level_taking_input(dialog) == nullptr || control == nullptr ||
        top_level_of(focus) != dialog || !takes_input(focus)) {
        return;
    }
    // Left and up go backwards; any other key goes forwards. A result of 0 or the same control
    // means there is nowhere to go.
    const hwnd to = next_in_group(focus, key == VK_LEFT || key == VK_UP);
    if (to == 0 || to == focus) {
        return;
    }
    // Moving onto an automatic radio button also chooses it, so the owner gets BN_CLICKED just as
    // for a mouse click. Other kinds only take the focus.
    if (find_entry(to)->record.kind == control_kind::auto_radio_button) {
        click(to);  // marks it, clears the rest of its group, focuses it
    } else {
        set_focus(to);
    }
}

void focus(hwnd control) {
    // A control that is disabled, gone or in a disabled dialog is ignored, and the focus stays
    // put.
    if (takes_input(control)) {
        set_focus(control);
    }
}

}  // namespace user
