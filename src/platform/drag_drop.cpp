// SPDX-License-Identifier: GPL-3.0-or-later
// Files dropped on a window: the drop handle names the list of paths until
// drag_finish releases it.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/message_loop.h"
#include "platform/messages.h"
#include "platform/window_table.h"

namespace {

constexpr unsigned QUERY_COUNT = 0xFFFF;

// Drops not yet finished; written by make_drop and drag_finish.
struct drop_state {
    std::map<wparam, std::vector<std::string>> drops;
    // Counts up from 1, so a finished drop's handle is not given out again before reset_drops.
    wparam next_handle = 1;
};
drop_state drops;

}  // namespace

wparam make_drop(const std::vector<std::string>& paths) {
    const wparam handle = drops.next_handle++;
    drops.drops[handle] = paths;
    return handle;
}

void drag_accept_files(hwnd window, bool accept) {
    if (window_entry* entry = find_entry(window)) {
        entry->record.accepts_files = accept;
    }
}

unsigned drag_query_file(wparam drop, unsigned index, char* buffer, unsigned size) {
    const auto found = drops.drops.find(drop);
    if (found == drops.drops.end()) {
        return 0;
    }
    const auto& paths = found->second;
    if (index == QUERY_COUNT) {
        // Tested before the range check, which would turn this index away for a shorter list.
        return static_cast<unsigned>(paths.size());
    }
    if (index >= paths.size()) {
        return 0;
    }
    const std::string& path = paths[index];
    if (buffer == nullptr) {
        // The terminating zero is not counted, so the buffer for the whole path must be one byte
        // larger.
        return static_cast<unsigned>(path.size());
    }
    if (size == 0) {
        return 0;
    }
    // `size` is at least 1 here, so size - 1 cannot wrap. A path of 10 characters with size 5
    // gives 4 characters, the zero and the result 4.
    const std::size_t length = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
    return static_cast<unsigned>(length);
}

void drag_finish(wparam drop) {
    drops.drops.erase(drop);
}

void post_file_drop(hwnd window, const std::vector<std::string>& paths) {
    // The message carries only the handle; the paths stay stored until it is given to drag_finish.
    post_message(window, WM_DROPFILES, make_drop(paths), 0);
}

void reset_drops() {
    // Numbering restarts too, so a handle kept from before may come to name a later drop.
    drops = {};
}
