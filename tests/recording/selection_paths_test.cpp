// SPDX-License-Identifier: GPL-3.0-or-later
// The file selection dialog's path arithmetic on its own: moving up, and
// resolving typed names against the directory on show.
#include "recording/selection_paths.h"

#include <gtest/gtest.h>

namespace {

// Runs the path helpers on plain strings from tables of inputs and expected results; the tests
// create none of the paths they name. go_to_parent, resolve_typed_name and end_with_separator
// change the directory string they are given, so the tests look at that string afterwards as well
// as at any returned path.
TEST(selection_paths, going_to_the_parent_stops_at_the_root) {
    struct row {
        const char* before;
        const char* after;
    };
    for (const row& r : {row{"/a/b/", "/a/"}, row{"/a/", "/"}, row{"/", "/"},
                         row{"/Long Name/x y/", "/Long Name/"}}) {
        std::string directory = r.before;
        go_to_parent(directory);
        EXPECT_EQ(directory, r.after) << r.before;
    }
}

TEST(selection_paths, typed_names_resolve_against_the_directory) {
    struct row {
        const char* typed;
        const char* path;
        const char* directory_after;
    };
    for (const row& r : {
             row{"A.DAT", "/d/e/A.DAT", "/d/e/"},
             row{"./A.DAT", "/d/e/A.DAT", "/d/e/"},
             row{"../A.DAT", "/d/A.DAT", "/d/"},
             row{"../../../../A.DAT", "/A.DAT", "/"},        // never above the root
             row{"x/../A.DAT", "/d/e/x/../A.DAT", "/d/e/"},  // only leading components walk
             row{"..", "/d/", "/d/"},
             row{"/abs/B.DAT", "/abs/B.DAT", "/d/e/"},
         }) {
        // Built again for each row, because leading ".." components move it: "../A.DAT" first
        // turns "/d/e/" into "/d/", and the name is then joined to that.
        std::string directory = "/d/e/";
        EXPECT_EQ(resolve_typed_name(r.typed, directory), r.path) << r.typed;
        EXPECT_EQ(directory, r.directory_after) << r.typed;
    }
}

TEST(selection_paths, directories_are_tidied_to_single_separators) {
    struct row {
        const char* before;
        const char* after;
    };
    for (const row& r : {row{"/d//e//", "/d/e/"}, row{"//", "/"}, row{"/d/./e/.", "/d/e/"},
                         row{"/d/e/../", "/d/"}, row{"/../..//x", "/x/"}, row{"/d", "/d/"}}) {
        // The result ends in a separator even when the input does not. A ".." takes away the
        // component before it and has no effect at the root, so "/../..//x" gives "/x/".
        EXPECT_EQ(tidy_directory(r.before), r.after) << r.before;
    }
    // Runs shrink to one separator, and a trailing one stays.
    EXPECT_EQ(single_separators("a//b///c/"), "a/b/c/");
    EXPECT_EQ(single_separators("//"), "/");
}

TEST(selection_paths, patterns_and_file_names) {
    EXPECT_TRUE(is_pattern("*.DAT"));
    EXPECT_TRUE(is_pattern("T9?0101.DAT"));
    EXPECT_FALSE(is_pattern("T930101.DAT"));
    EXPECT_EQ(file_name_part("/a/b/T930101.DAT"), "T930101.DAT");
    EXPECT_EQ(file_name_part("T930101.DAT"), "T930101.DAT");
    std::string directory = "/a";
    end_with_separator(directory);
    // The second call must add nothing, as the separator is already there.
    end_with_separator(directory);
    EXPECT_EQ(directory, "/a/");
}

}  // namespace
