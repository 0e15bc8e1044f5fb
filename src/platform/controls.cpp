// SPDX-License-Identifier: GPL-3.0-or-later
// What controls answer when a message is sent to them: check marks for check
// boxes and radio buttons, texts, and the list box requests.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/messages.h"
#include "platform/window_table.h"

namespace {

// LB_GETTEXT's buffer is 256 bytes by contract; a longer entry is cut there
// rather than written past the caller's buffer.
constexpr std::size_t LIST_TEXT_BUFFER = 256;

const char* text_of(lparam lp) {
    const char* text = reinterpret_cast<const char*>(static_cast<std::intptr_t>(lp));
    return text != nullptr ? text : "";
}

// ASCII letters only, as the C locale does, without a library call per byte:
// sorting a listing of 60,000 names compares a million pairs.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool less_ignoring_case(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // As bytes 0-255: UTF-8 names after the ASCII ones.
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
}

// Compared in place: Select Graph looks each block's entry up in its list.
bool starts_with_ignoring_case(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char x, char y) { return lower(x) == lower(y); });
}

void set_selection(window_entry& list, int index) {
    if (list.record.selection != index) {
        list.record.selection = index;
        notify(list.record.handle, window_change::selection);
    }
}

bool is_sorted_list(const window_entry& list) {
    return (list.record.style & LBS_SORT) != 0;
}

void notify_added(const window_entry& list, int first, int count) {
    if (host_mirrors_windows()) {
        current_host().list_entries_added(list.record.handle, first, count);
    }
}

lresult add_string(window_entry& list, std::string text) {
    auto& items = list.record.items;
    auto at = items.end();
    if (is_sorted_list(list)) {
        at = std::upper_bound(items.begin(), items.end(), text, less_ignoring_case);
    }
    const int index = static_cast<int>(at - items.begin());
    items.insert(at, std::move(text));
    notify_added(list, index, 1);
    if (list.record.selection >= index) {
        set_selection(list, list.record.selection + 1);  // the selected entry moved down
    }
    return index;
}

// Adds a whole batch as one change, ending as adding each in turn would (equal
// entries keep their order): sorting a sorted list's batch once and merging
// it in costs n log n where inserting one by one costs n squared, and the host
// hears of it once. Returns the index of the batch's last entry.
lresult add_strings(window_entry& list, std::vector<std::string> batch) {
    if (batch.empty()) {
        return LB_ERR;
    }
    auto& items = list.record.items;
    const std::size_t old_size = items.size();
    const bool sorted = is_sorted_list(list);
    const std::string last = batch.back();
    int shift = 0;  // entries that land before the selected one
    if (sorted) {
        std::stable_sort(batch.begin(), batch.end(), less_ignoring_case);
        if (list.record.selection >= 0) {
            const std::string& chosen = items[static_cast<std::size_t>(list.record.selection)];
            shift = static_cast<int>(
                std::lower_bound(batch.begin(), batch.end(), chosen, less_ignoring_case) -
                batch.begin());
        }
    }
    items.insert(items.end(), std::make_move_iterator(batch.begin()),
                 std::make_move_iterator(batch.end()));
    const auto middle = items.begin() + static_cast<std::ptrdiff_t>(old_size);
    const bool appended = !sorted || old_size == 0 || !less_ignoring_case(*middle, *(middle - 1));
    if (appended) {
        notify_added(list, static_cast<int>(old_size), static_cast<int>(items.size() - old_size));
    } else {
        std::inplace_merge(items.begin(), middle, items.end(), less_ignoring_case);
        notify(list.record.handle, window_change::list);
    }
    if (shift > 0) {
        set_selection(list, list.record.selection + shift);
    }
    if (!sorted) {
        return static_cast<lresult>(items.size() - 1);
    }
    return static_cast<lresult>(
        std::upper_bound(items.begin(), items.end(), last, less_ignoring_case) - items.begin() - 1);
}

void reset_content(window_entry& list) {
    list.record.items.clear();
    notify(list.record.handle, window_change::list);
    set_selection(list, -1);
}

lresult set_current_selection(window_entry& list, wparam wp) {
    const int index = static_cast<int>(wp);
    if (index < 0 || index >= static_cast<int>(list.record.items.size())) {
        set_selection(list, -1);
        return LB_ERR;
    }
    set_selection(list, index);
    return index;
}

lresult get_text(const window_entry& list, wparam wp, lparam lp) {
    const auto& items = list.record.items;
    const int index = static_cast<int>(wp);
    char* buffer = reinterpret_cast<char*>(static_cast<std::intptr_t>(lp));
    if (index < 0 || index >= static_cast<int>(items.size()) || buffer == nullptr) {
        return LB_ERR;
    }
    const std::string& text = items[static_cast<std::size_t>(index)];
    const std::size_t length = std::min(text.size(), LIST_TEXT_BUFFER - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<lresult>(length);
}

lresult get_text_length(const window_entry& list, wparam wp) {
    const int index = static_cast<int>(wp);
    if (index < 0 || index >= static_cast<int>(list.record.items.size())) {
        return LB_ERR;
    }
    return static_cast<lresult>(list.record.items[static_cast<std::size_t>(index)].size());
}

// Searches the entries after `start` (from the top for -1), wrapping round to
// the start, for the first beginning with the prefix.
lresult find_string(const window_entry& list, wparam wp, lparam lp) {
    const auto& items = list.record.items;
    const int count = static_cast<int>(items.size());
    const std::string prefix = text_of(lp);
    const int start = static_cast<int>(wp);
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (starts_with_ignoring_case(items[static_cast<std::size_t>(index)], prefix)) {
            return index;
        }
    }
    return LB_ERR;
}

lresult add_directory(window_entry& list, wparam wp, lparam lp) {
    return add_strings(list, list_directory(text_of(lp), static_cast<unsigned>(wp)));
}

lresult list_box_message(window_entry& list, unsigned message, wparam wp, lparam lp) {
    switch (message) {
        case LB_ADDSTRING:
            return add_string(list, text_of(lp));
        case LB_RESETCONTENT:
            reset_content(list);
            return 0;
        case LB_SETCURSEL:
            return set_current_selection(list, wp);
        case LB_GETCURSEL:
            return list.record.selection >= 0 ? list.record.selection : LB_ERR;
        case LB_GETTEXT:
            return get_text(list, wp, lp);
        case LB_GETTEXTLEN:
            return get_text_length(list, wp);
        case LB_GETCOUNT:
            return static_cast<lresult>(list.record.items.size());
        case LB_DIR:
            return add_directory(list, wp, lp);
        case LB_FINDSTRING:
            return find_string(list, wp, lp);
        default:
            return 0;
    }
}

lresult button_message(window_entry& button, unsigned message, wparam wp) {
    switch (message) {
        case BM_GETCHECK:
            return button.record.check;
        case BM_SETCHECK:
            set_check(button, static_cast<int>(wp));
            return 0;
        default:
            return 0;
    }
}

}  // namespace

void set_check(window_entry& control, int check) {
    if (control.record.check != check) {
        control.record.check = check;
        notify(control.record.handle, window_change::check);
    }
}

lresult control_message(window_entry& control, unsigned message, wparam wp, lparam lp) {
    if (message == WM_SETTEXT) {
        set_window_text(control.record.handle, text_of(lp));
        return 1;
    }
    if (control.record.kind == control_kind::list_box) {
        return list_box_message(control, message, wp, lp);
    }
    if (is_button(control.record.kind)) {
        return button_message(control, message, wp);
    }
    return 0;
}
