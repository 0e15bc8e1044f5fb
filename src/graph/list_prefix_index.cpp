#include "graph/list_prefix_index.h"

#include <cctype>

namespace {

std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

void list_prefix_index::add(std::string_view entry) {
    folded_.insert(folded(entry));
}

bool list_prefix_index::has_entry_beginning_with(std::string_view prefix) const {
    const std::string key = folded(prefix);
    const auto it = folded_.lower_bound(key);
    return it != folded_.end() && it->compare(0, key.size(), key) == 0;
}
