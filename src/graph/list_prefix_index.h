// SPDX-License-Identifier: GPL-3.0-or-later
// What the select-graph list needs to answer "does an entry already begin
// with this text, ignoring case" (the list box's LB_FINDSTRING) without
// walking the list.
//
// The texts asked about are WOD entries, "WOD Ch%s [%s]", which end in ']'.
// An entry that begins with such a text ends that beginning at one of its
// own ']' characters, so the index keeps, folded to lower case, each entry's
// beginnings that end at a ']' (most entries have one: the whole entry) in
// a hash set, and one look-up answers. A text that does not end in ']' is
// answered by comparing it with every entry, as the list box would.
//
// It folds case byte by byte exactly as the list box does, so both give the
// same answer; it is kept beside the list while the list is built.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class list_prefix_index {
public:
    void add(std::string_view entry);
    bool has_entry_beginning_with(std::string_view prefix) const;

private:
    std::vector<std::string> folded_entries_;
    std::unordered_set<std::string> bracket_beginnings_;
};
