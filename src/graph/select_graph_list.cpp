// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/select_graph_list.h"

#include <cstdint>
#include <cstring>

#include "platform/messages.h"
#include "platform/window.h"

namespace {

// LB_GETTEXT writes up to this many bytes, the terminator included.
constexpr std::size_t LIST_TEXT_SIZE = 256;

lparam text_param(const char* text) {
    return static_cast<lparam>(reinterpret_cast<std::intptr_t>(text));
}

}  // namespace

lresult list_add(hwnd dialog, int id, const char* text) {
    return send_dlg_item_message(dialog, id, LB_ADDSTRING, 0, text_param(text));
}

// The text is fetched whole and then clipped to the caller's buffer. A size of 0 returns before
// buffer is touched, since size - 1 would wrap round.
lresult list_get_text(hwnd dialog, int id, int index, char* buffer, std::size_t size) {
    if (size == 0) {
        return LB_ERR;
    }
    // LB_GETTEXT is given no buffer size, so it writes here and not into a caller's array that may
    // be smaller.
    char text[LIST_TEXT_SIZE] = {};
    const lresult length =
        send_dlg_item_message(dialog, id, LB_GETTEXT, static_cast<wparam>(index), text_param(text));
    if (length == LB_ERR) {
        buffer[0] = '\0';
        return LB_ERR;
    }
    // With size 10 and a 20-character entry, n is 9: nine characters, the terminator at buffer[9],
    // and 9 returned.
    const std::size_t n =
        static_cast<std::size_t>(length) < size - 1 ? static_cast<std::size_t>(length) : size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return static_cast<lresult>(n);
}
