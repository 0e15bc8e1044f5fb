// SPDX-License-Identifier: GPL-3.0-or-later
// The window table: handles, entries and their deferred freeing, and the
// helpers the window, dialog and control code share.
#include "platform/window_table.h"

#include <algorithm>
#include <cctype>

#include "platform/message_loop.h"
#include "platform/messages.h"

window_table windows_table;
hwnd next_window_handle = 1;

window_entry& add_entry() {
    hwnd handle = next_window_handle;
    // After a wrap of the 16-bit space, skip 0 and the handles still alive.
    while (handle == 0 || find_entry(handle) != nullptr) {
        ++handle;
    }
    next_window_handle = static_cast<hwnd>(handle + 1);
    auto entry = std::make_unique<window_entry>();
    entry->record.handle = handle;
    window_entry& ref = *entry;
    if (windows_table.index.size() <= handle) {
        // Grown as handles are given out, so that a short run (a tool on one
        // block) does not touch all 65,536 slots.
        const std::size_t grown = std::max<std::size_t>(handle + 1, windows_table.index.size() * 2);
        windows_table.index.resize(std::min<std::size_t>(grown, std::size_t{0xFFFF} + 1));
    }
    windows_table.index[handle] = std::move(entry);
    windows_table.order.push_back(handle);
    return ref;
}

void remove_entry(hwnd window) {
    if (find_entry(window) == nullptr) {
        return;
    }
    std::unique_ptr<window_entry> entry = std::move(windows_table.index[window]);
    auto& order = windows_table.order;
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    drop_queued_messages(window);
    if (entry->running > 0) {
        windows_table.retired.push_back(std::move(entry));
    }
}

void leave_procedure(window_entry& entry) {
    if (--entry.running > 0 || find_entry(entry.record.handle) == &entry) {
        return;
    }
    auto& retired = windows_table.retired;
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [&](const auto& e) { return e.get() == &entry; }),
                  retired.end());
}

bool same_text_ignoring_case(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

host& host_ref() {
    return current_host();
}

frame_insets frame_of(const window_record& record) {
    return host_ref().insets_for(record.style, !record.menu.empty());
}

bool is_top_level(const window_record& record) {
    return record.kind == control_kind::none;
}

hwnd top_level_of(hwnd window) {
    const window_entry* entry = find_entry(window);
    if (entry == nullptr) {
        return 0;
    }
    return is_top_level(entry->record) ? window : entry->record.owner;
}

void reset_windows() {
    // The procedures belong to the previous run's state, so the windows are
    // forgotten without messages; the host still hears of each one going.
    for (auto it = windows_table.order.rbegin(); it != windows_table.order.rend(); ++it) {
        notify(*it, window_change::destroyed);
    }
    std::vector<std::unique_ptr<window_entry>> still_running;
    for (hwnd handle : windows_table.order) {
        std::unique_ptr<window_entry>& entry = windows_table.index[handle];
        if (entry->running > 0) {
            still_running.push_back(std::move(entry));
        }
    }
    for (auto& entry : windows_table.retired) {
        still_running.push_back(std::move(entry));
    }
    // The index keeps the slots it has grown to: only the live handles' slots are
    // cleared, so that a reset costs what the windows cost, not a fresh
    // table of up to half a megabyte.
    std::vector<std::unique_ptr<window_entry>> index = std::move(windows_table.index);
    for (hwnd handle : windows_table.order) {
        index[handle].reset();
    }
    windows_table = {};
    windows_table.index = std::move(index);
    windows_table.retired = std::move(still_running);
    reset_timers();
    reset_queue();
    reset_drops();
    reset_watches();
}
