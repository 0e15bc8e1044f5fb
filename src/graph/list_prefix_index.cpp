// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/list_prefix_index.h"

#include <cctype>

namespace {

constexpr char END_MARK = ']';

std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // tolower is undefined for negative values other than EOF, hence the unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

void list_prefix_index::add(std::string_view entry) {
    std::string text = folded(entry);
    // An entry "A [b]c]" stores both "a [b]" and "a [b]c]".
    for (std::size_t at = text.find(END_MARK); at != std::string::npos;
         at = text.find(END_MARK, at + 1)) {
        bracket_beginnings_.insert(text.substr(0, at + 1));
    }
    folded_entries_.push_back(std::move(text));
}

bool list_prefix_index::has_entry_beginning_with(std::string_view prefix) const {
    const std::string key = folded(prefix);
    // An empty key must not reach back(); it goes to the loop, where it matches the first entry if
    // there is one.
    if (!key.empty() && key.back() == END_MARK) {
        return bracket_beginnings_.count(key) != 0;
    }
    for (const std::string& entry : folded_entries_) {
        // An entry shorter than the key compares unequal.
        if (entry.compare(0, key.size(), key) == 0) {
            return true;
        }
    }
    return false;
}
