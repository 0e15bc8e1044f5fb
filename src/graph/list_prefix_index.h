// What the select-graph list needs to answer "does an entry already begin
// with this text, ignoring case" (the list box's LB_FINDSTRING) without
// walking the list: the entries folded to lower case in a sorted set. The
// entries that begin with a text, when there are any, follow it directly in
// that order, so one ordered look-up answers the question.
//
// It is kept beside the list while the list is built, and it folds case
// byte by byte exactly as the list box does, so both give the same answer.
#pragma once

#include <set>
#include <string>
#include <string_view>

class list_prefix_index {
public:
    void add(std::string_view entry);
    bool has_entry_beginning_with(std::string_view prefix) const;

private:
    std::set<std::string, std::less<>> folded_;
};
