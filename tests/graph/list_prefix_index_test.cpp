// SPDX-License-Identifier: GPL-3.0-or-later
// The select-graph list's index answers as the list box's own prefix search
// (LB_FINDSTRING from the top, ignoring case) would on the same entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/list_prefix_index.h"

namespace {

struct prefix_case {
    std::vector<std::string> listed;
    std::string asked;
    bool found;
};

TEST(list_prefix_index, answers_as_a_prefix_search_ignoring_case) {
    const std::vector<prefix_case> cases = {
        {{}, "WOD Ch 034 [a]", false},
        {{"WOD Ch 034 [a]"}, "WOD Ch 034 [a]", true},
        {{"WOD Ch 034 [a]"}, "wod ch 034 [A]", true},
        {{"WOD Ch 034 [a]b]"}, "WOD Ch 034 [a]", true},  // a longer entry begins with it
        {{"WOD Ch 034 [a]"}, "WOD Ch 034 [a]b]", false},
        {{"WOD Ch 034 [b]", "WOD Ch 034 [ab]"}, "WOD Ch 034 [a", true},
        {{"WOD Ch 034 [b]", "WOD Ch 035 [a]"}, "WOD Ch 034 [a]", false},
        {{"Battery Volt", "WOD Ch 034 [\xC9t\xE9]"}, "WOD Ch 034 [\xC9t\xE9]", true},
        {{"Battery Volt"}, "", true},
        {{}, "", false},
    };
    for (const prefix_case& c : cases) {
        list_prefix_index index;
        for (const std::string& entry : c.listed) {
            index.add(entry);
        }
        EXPECT_EQ(index.has_entry_beginning_with(c.asked), c.found) << c.asked;
    }
}

}  // namespace
