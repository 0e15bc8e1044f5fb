// SPDX-License-Identifier: GPL-3.0-or-later
// The control library's four entry points. Its dialog class and controls are
// the platform layer's own, so each entry point is a thin name over it.
#include "common/bwcc.h"

#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/window.h"

int bwcc_dialog_box(int template_number, hwnd owner, window_proc proc) {
    return dialog_box(template_number, owner, proc);
}

hwnd bwcc_create_dialog(int template_number, hwnd owner, window_proc proc) {
    return create_dialog(template_number, owner, proc);
}

int bwcc_message_box(hwnd owner, const std::string& text, const std::string& caption,
                     unsigned style) {
    return message_box(owner, text, caption, style);
}

lresult bwcc_def_window_proc(hwnd window, unsigned message, wparam wp, lparam lp) {
    return default_window_proc(window, message, wp, lp);
}
