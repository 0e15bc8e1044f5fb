// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes are the host's: it shows or records them and answers.
#include "platform/message_box.h"

#include "platform/host.h"

int message_box(hwnd owner, const std::string& text, const std::string& caption, unsigned style) {
    return current_host().message_box(owner, text, caption, style);
}
