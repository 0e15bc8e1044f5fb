// SPDX-License-Identifier: GPL-3.0-or-later
// Dialogs from templates: building them, the modal loop, end_dialog, keyboard
// handling and the default dialog handling.
#include "platform/dialog.h"

#include <algorithm>

#include "platform/dialog_keys.h"
#include "platform/host.h"
#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/window_table.h"
#include "platform/work_area.h"

namespace {

// The installed template lookups; written by set_template_source only, and
// kept by reset_windows.
struct template_sources {
    // Both are null until installed; the find functions then answer as they do for an unknown
    // number.
    dialog_template_source dialogs = nullptr;
    menu_template_source menus = nullptr;
};
template_sources sources;

// Turns the template's client area into the outer frame, placed from the owner's top left corner.
// With the owner at (100, 50), a client area of 200 by 100 at (20, 10) and insets of 4 left, 24
// top, 4 right and 4 bottom, the frame runs from (120, 60) to (328, 188) before it is fitted to
// the work area.
rect dialog_position(const dialog_template& tpl, hwnd owner) {
    const rect client =
        dialog_units_to_pixels(tpl.font_name, tpl.font_size, tpl.x, tpl.y, tpl.width, tpl.height);
    const frame_insets insets = host_ref().insets_for(tpl.style, false);
    point origin;
    if (const window_entry* e = find_entry(owner)) {
        origin = {e->record.bounds.left, e->record.bounds.top};
    }
    const int left = origin.x + client.left;
    const int top = origin.y + client.top;
    // An owner near the screen's edge must not push its dialog off it.
    return fit_on_work_area({left, top, left + insets.left + client.width() + insets.right,
                             top + insets.top + client.height() + insets.bottom});
}

void add_control(window_entry& dialog, const dialog_template& tpl, const control_template& ctl) {
    // The dialog's reference is used again after this call, so the table must not move existing
    // entries when it adds one.
    window_entry& entry = add_entry();
    window_record& record = entry.record;
    record.class_name = "control";
    record.owner = dialog.record.handle;
    record.id = ctl.id;
    record.kind = ctl.kind;
    record.bitmap = ctl.bitmap;
    record.text = ctl.text;
    record.style = ctl.style;
    record.file_name_text = ctl.file_name_text;
    record.visible = (ctl.style & WS_VISIBLE) != 0;
    record.enabled = (ctl.style & WS_DISABLED) == 0;
    record.bounds =
        dialog_units_to_pixels(tpl.font_name, tpl.font_size, ctl.x, ctl.y, ctl.width, ctl.height);
    // Children stand in template order, which decides the control that WM_INITDIALOG names and the
    // default button that enter_command finds first.
    dialog.record.children.push_back(record.handle);
    notify(record.handle, window_change::created);
}

hwnd build_dialog(const dialog_template& tpl, hwnd owner, window_proc proc) {
    window_entry& entry = add_entry();
    window_record& record = entry.record;
    record.class_name = tpl.class_name;
    record.proc = proc;
    // A stale owner handle becomes 0 here, so the positioning and dialog_box work from the checked
    // value.
    record.owner = is_window(owner) ? owner : 0;
    record.text = tpl.caption;
    // The record starts out hidden whatever the template says; create_dialog shows the dialog once
    // WM_INITDIALOG has been handled.
    record.style = tpl.style & ~WS_VISIBLE;
    record.enabled = (tpl.style & WS_DISABLED) == 0;
    record.is_dialog = true;
    record.dialog_number = tpl.number;
    record.font_name = tpl.font_name;
    record.font_size = tpl.font_size;
    record.bounds = dialog_position(tpl, record.owner);
    // The host hears of the dialog before its controls, so each control's owner is already known
    // when the control is announced.
    notify(record.handle, window_change::created);
    for (const auto& ctl : tpl.controls) {
        add_control(entry, tpl, ctl);
    }
    return record.handle;
}

// The id Enter stands for: the default push button's, else IDOK. Returns 0
// when that button is there but disabled (the key then does nothing).
int enter_command(const window_entry& dialog) {
    for (hwnd handle : dialog.record.children) {
        const window_entry* ctl = find_entry(handle);
        const bool button = ctl != nullptr && (ctl->record.kind == control_kind::push_button ||
                                               ctl->record.kind == control_kind::picture_button);
        if (button && (ctl->record.style & BS_DEFPUSHBUTTON) != 0) {
            return ctl->record.enabled ? ctl->record.id : 0;
        }
    }
    const hwnd ok = get_dlg_item(dialog.record.handle, IDOK);
    // A dialog without an IDOK control still gets the IDOK command; only a disabled one silences
    // the key.
    return ok == 0 || is_window_enabled(ok) ? IDOK : 0;
}

// Sends the command as if the control had been clicked. Where no control has the id, the handle in
// the message is 0.
void send_command(hwnd dialog, int id) {
    const hwnd control = get_dlg_item(dialog, id);
    send_message(dialog, WM_COMMAND, static_cast<wparam>(id), make_lparam(control, BN_CLICKED));
}

// True means the key is used up, even when a disabled button kept any command from being sent;
// is_dialog_message then does not dispatch it.
bool dialog_key(hwnd dialog, const window_entry& entry, wparam key) {
    if (key == VK_RETURN) {
        if (const int id = enter_command(entry)) {
            send_command(dialog, id);
        }
        return true;
    }
    if (key == VK_ESCAPE) {
        const hwnd cancel = get_dlg_item(dialog, IDCANCEL);
        if (cancel == 0 || is_window_enabled(cancel)) {
            send_command(dialog, IDCANCEL);
        }
        return true;
    }
    return false;
}

void run_modal_loop(hwnd dialog) {
    for (;;) {
        // Looked up afresh each round, because handling a message may have destroyed the dialog
        // and left an earlier pointer dangling.
        const window_entry* entry = find_entry(dialog);
        if (entry == nullptr || entry->ended) {
            return;
        }
        message msg;
        if (!get_message(msg)) {
            // The run is ending: leave the quit for the loops further out.
            post_quit_message(quit_exit_code());
            return;
        }
        // Messages for windows outside this dialog are dispatched here too, so the rest of the
        // program keeps working while the loop runs.
        if (!is_dialog_message(dialog, msg)) {
            translate_message(msg);
            dispatch_message(msg);
        }
    }
}

}  // namespace

void set_template_source(dialog_template_source dialogs, menu_template_source menus) {
    sources = {dialogs, menus};
}

const dialog_template* find_dialog_template(int number) {
    return sources.dialogs != nullptr ? sources.dialogs(number) : nullptr;
}

const menu_template* find_menu_template(int number) {
    return sources.menus != nullptr ? sources.menus(number) : nullptr;
}

// A horizontal unit is a quarter of the font's base width, a vertical one an eighth of its height,
// with fractions cut off. With base units of 7 by 13, x 10 gives 17 and y 10 gives 16. The size is
// scaled apart from the position, so equal widths stay equal wherever they start.
rect dialog_units_to_pixels(const std::string& font_name, int font_size, int x, int y, int width,
                            int height) {
    const base_units units = host_ref().dialog_base_units(font_name, font_size);
    const int left = x * units.x / 4;
    const int top = y * units.y / 8;
    return {left, top, left + width * units.x / 4, top + height * units.y / 8};
}

// Returns 0 both for a missing template and for a dialog that was destroyed during WM_INITDIALOG;
// dialog_box tells the two apart by looking the template up again.
hwnd create_dialog(int template_number, hwnd owner, window_proc proc, lparam init_param) {
    const dialog_template* tpl = find_dialog_template(template_number);
    if (tpl == nullptr) {
        return 0;
    }
    const hwnd dialog = build_dialog(*tpl, owner, proc);
    const window_record* record = find_window(dialog);
    const hwnd first = record->children.empty() ? 0 : record->children.front();
    const bool set_own_focus = send_message(dialog, WM_INITDIALOG, first, init_param) == 0;
    if (!is_window(dialog)) {
        return 0;  // it closed itself while it initialised
    }
    // A procedure that returns 0 has put the focus where it wants it.
    if (!set_own_focus) {
        if (const hwnd stop = first_tab_stop(dialog)) {
            set_focus(stop);
        }
    }
    // The template is read again after the procedure has run, so the source must keep it alive
    // throughout the call. Showing comes last, after the procedure has filled the controls.
    if ((tpl->style & WS_VISIBLE) != 0) {
        show_window(dialog, SW_SHOW);
    }
    return dialog;
}

// Returns the value given to end_dialog, -1 when there is no such template, or 0 when the dialog
// was destroyed without a result.
int dialog_box(int template_number, hwnd owner, window_proc proc, lparam init_param) {
    const hwnd dialog = create_dialog(template_number, owner, proc, init_param);
    if (dialog == 0) {
        return find_dialog_template(template_number) == nullptr ? -1 : 0;
    }
    window_entry* entry = find_entry(dialog);
    // Set only after WM_INITDIALOG, so an end_dialog called from there took the modeless path. Its
    // ended flag still stops the loop at the first test, and its result is still returned.
    entry->modal = true;
    const hwnd real_owner = entry->record.owner;
    // A modal dialog is shown whatever its template says.
    show_window(dialog, SW_SHOW);
    // Remembered so that an owner that was already disabled, for instance by an outer modal
    // dialog, is not enabled when this one closes.
    const bool owner_was_enabled = is_window_enabled(real_owner);
    if (real_owner != 0) {
        enable_window(real_owner, false);
    }
    windows_table.modal_stack.push_back(dialog);
    // For a dialog that has already ended, the loop returns without waiting, so the host is not
    // told of a start.
    if (!find_entry(dialog)->ended) {
        host_ref().modal_loop_started(dialog);
    }
    run_modal_loop(dialog);
    auto& stack = windows_table.modal_stack;
    // Removed by handle rather than popped, so it does not matter whether the dialog is still on
    // top or on the stack at all.
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());

    const window_entry* done = find_entry(dialog);
    const int result = done != nullptr ? done->result : 0;
    // The owner is enabled before the dialog is destroyed, so it can take input again by the time
    // the dialog goes.
    if (owner_was_enabled) {
        enable_window(real_owner, true);
    }
    destroy_window(dialog);
    return result;
}

// Only marks the dialog as ended; the record stays until dialog_box destroys it, so a procedure
// may go on using its handle after this call.
bool end_dialog(hwnd dialog, int result) {
    window_entry* entry = find_entry(dialog);
    if (entry == nullptr || !entry->record.is_dialog) {
        return false;
    }
    entry->ended = true;
    entry->result = result;
    if (entry->modal) {
        // Wakes the modal loop, which may be waiting in the host for events
        // (end_dialog can come from a host callback or a timer).
        post_message(dialog, WM_NULL, 0, 0);
    } else {
        show_window(dialog, SW_HIDE);  // a modeless dialog only hides; its owner destroys it
    }
    return true;
}

// True means the message has been fully handled, and the caller must not dispatch it again.
// Messages without a window or for another top-level window give false and are left to the caller.
bool is_dialog_message(hwnd dialog, const message& msg) {
    const window_entry* entry = find_entry(dialog);
    if (entry == nullptr || msg.window == 0 || top_level_of(msg.window) != dialog) {
        return false;
    }
    // Enter and Escape are taken here before the focused control sees them, whichever of the
    // dialog's windows the key was meant for.
    if (msg.id == WM_KEYDOWN && dialog_key(dialog, *entry, msg.wp)) {
        return true;
    }
    translate_message(msg);
    dispatch_message(msg);
    return true;
}

lresult default_dialog_proc(hwnd dialog, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case WM_CLOSE:
            // Closing counts as Cancel: the dialog's procedure gets the command and decides
            // whether to end, and nothing is destroyed here.
            send_command(dialog, IDCANCEL);
            return 0;
        case WM_SYSCOMMAND:
            return default_window_proc(dialog, message, wp, lp);
        case WM_PAINT:
            // Nothing is drawn, but the window must be marked valid or its paint request would
            // stay outstanding.
            validate_window(dialog);
            return 0;
        default:
            return 0;
    }
}
