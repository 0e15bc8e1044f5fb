// SPDX-License-Identifier: GPL-3.0-or-later
// File-system helpers on a temporary directory: listings as the list box
// shows them, attributes, sizes and path splitting.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

using names = std::vector<std::string>;

// Each test gets a scratch directory with the same small tree: five files, two visible
// subdirectories, one hidden one and a link that leads nowhere. Most tests compare a whole listing
// with an exact list, so an entry added in SetUp changes the expected results throughout. The
// mixed case of the names lets the tests see matching, which ignores case, apart from sorting,
// which does not. The two table tests need no files and stand outside the fixture.
class file_system_test : public ::testing::Test {
protected:
    void SetUp() override {
        // The ten bytes in each file are what the size test expects of README.
        for (const char* name : {"t261222.dat", "T261223.DAT", "notes.txt", "README", ".hidden"}) {
            std::ofstream(dir + "/" + name) << "0123456789";
        }
        fs::create_directory(dir + "/sub");
        fs::create_directory(dir + "/Logs.old");
        fs::create_directory(dir + "/.cache");
        // The target is never created, so the entry is there but cannot be followed. It must stay
        // out of the *.DAT listing and have no attributes.
        fs::create_symlink(dir + "/missing", dir + "/dangling.dat");
    }

    // Members are initialised in the order they are declared, so this must stay above dir, which
    // reads it.
    scratch_directory scratch{"zanvik-fs"};
    std::string dir = scratch.string();
};

TEST(wildcard_match_test, matches_ignoring_case_with_star_and_question_mark) {
    const struct {
        const char* pattern;
        const char* name;
        bool expected;
    } cases[] = {
        {"*.DAT", "t261222.dat", true},
        {"*.dat", "T261222.DAT", true},
        {"*.DAT", "t261222.dat.bak", false},
        {"*.*", "README", true},
        {"*.*", "notes.txt", true},
        {"*", "anything.at.all", true},
        {"T??????.DAT", "t261222.dat", true},
        {"T??????.DAT", "t26122.dat", false},
        {"T*.*", "TEST", true},
        {"*.TXT", "README", false},
        {"README", "readme", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"", "", true},
        {"", "x", false},
        {"?", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.expected) << c.pattern << " / " << c.name;
    }
}

TEST_F(file_system_test, files_are_listed_by_name_matching_the_pattern_ignoring_case) {
    // The order is by byte value, upper case first: T261223 comes before t261222 although its
    // number is higher. The extra parentheses keep the macro from splitting the list at its
    // commas.
    EXPECT_EQ(list_directory(dir + "/*.DAT", DDL_READWRITE), (names{"T261223.DAT", "t261222.dat"}));
    // Without DDL_DIRECTORY the subdirectories stay out, and so do the hidden file and the
    // dangling link.
    EXPECT_EQ(list_directory(dir + "/*.*", DDL_READWRITE),
              (names{"README", "T261223.DAT", "notes.txt", "t261222.dat"}));
    EXPECT_EQ(list_directory(dir + "/notes.txt", DDL_READWRITE), (names{"notes.txt"}));
    EXPECT_EQ(list_directory(dir + "/*.LOG", DDL_READWRITE), names{});
}

TEST_F(file_system_test, exclusive_directory_listing_shows_subdirectories_and_the_parent) {
    const unsigned exclusive = DDL_DIRECTORY | DDL_EXCLUSIVE;
    // The hidden .cache is left out here too.
    EXPECT_EQ(list_directory(dir + "/*.*", exclusive), (names{"[..]", "[Logs.old]", "[sub]"}));
    // Drives add nothing on POSIX.
    EXPECT_EQ(list_directory(dir + "/*.*", exclusive | DDL_DRIVES),
              (names{"[..]", "[Logs.old]", "[sub]"}));
    // Files and directories share one sorted list. The bracket (0x5B) sorts after T (0x54) and
    // before n (0x6E), which puts the subdirectories in the middle. The parent entry leads the
    // list even so, ahead of README.
    EXPECT_EQ(list_directory(dir + "/*.*", DDL_DIRECTORY),
              (names{"[..]", "README", "T261223.DAT", "[Logs.old]", "[sub]", "notes.txt",
                     "t261222.dat"}));
}

TEST_F(file_system_test, the_root_has_no_parent_entry_and_a_missing_directory_lists_nothing) {
    // What else the root holds depends on the machine, so single entries are counted instead of
    // comparing the list. The test does rely on a /tmp.
    const names root = list_directory("/*.*", DDL_DIRECTORY | DDL_EXCLUSIVE);
    EXPECT_EQ(std::count(root.begin(), root.end(), "[..]"), 0);
    EXPECT_EQ(std::count(root.begin(), root.end(), "[tmp]"), 1);
    // A missing directory does not even give the parent entry.
    EXPECT_EQ(list_directory(dir + "/nowhere/*.*", DDL_DIRECTORY | DDL_EXCLUSIVE), names{});
    EXPECT_EQ(list_directory(dir + "/nowhere/*.*", DDL_READWRITE), names{});
}

TEST_F(file_system_test, a_bare_pattern_lists_the_working_directory) {
    // The working directory belongs to the whole process, so it is put back at the end. The checks
    // in between are EXPECTs, which let a failing test go on to that step.
    const std::string saved = current_directory();
    ASSERT_TRUE(change_directory(dir));
    EXPECT_EQ(list_directory("*.DAT", DDL_READWRITE), (names{"T261223.DAT", "t261222.dat"}));
    // The scratch path may itself lead through a symbolic link, so it is resolved before the
    // comparison.
    EXPECT_EQ(current_directory(), fs::canonical(dir).string());
    EXPECT_FALSE(change_directory(dir + "/nowhere"));
    EXPECT_FALSE(change_directory(""));
    ASSERT_TRUE(change_directory(saved));
}

TEST_F(file_system_test, attributes_tell_directories_from_files) {
    // 0x10 marks a directory and 0x20 a file. A trailing slash makes no difference.
    EXPECT_EQ(path_attributes(dir), 0x10u);
    EXPECT_EQ(path_attributes(dir + "/sub"), 0x10u);
    EXPECT_EQ(path_attributes(dir + "/sub/"), 0x10u);
    EXPECT_EQ(path_attributes(dir + "/notes.txt"), 0x20u);
    EXPECT_EQ(path_attributes(dir + "/missing"), std::nullopt);
    EXPECT_EQ(path_attributes(dir + "/dangling.dat"), std::nullopt);
    EXPECT_EQ(path_attributes(""), std::nullopt);
    // Write permission does not bind root, so the read-only bit shows for others only.
    chmod((dir + "/notes.txt").c_str(), 0444);
    // The read-only bit is 0x01, so 0x20 becomes 0x21.
    EXPECT_EQ(path_attributes(dir + "/notes.txt"), geteuid() == 0 ? 0x20u : 0x21u);
    // A directory without write permission does not get the read-only bit.
    chmod((dir + "/sub").c_str(), 0555);
    EXPECT_EQ(path_attributes(dir + "/sub"), 0x10u);
}

TEST_F(file_system_test, file_size_of_files_only) {
    EXPECT_EQ(file_size(dir + "/README"), 10u);
    // The unnamed stream is closed at the end of the statement, leaving an empty file. Its size is
    // a real 0, distinct from the nullopt of a missing file or a directory.
    std::ofstream(dir + "/empty.dat");
    EXPECT_EQ(file_size(dir + "/empty.dat"), 0u);
    EXPECT_EQ(file_size(dir + "/missing"), std::nullopt);
    EXPECT_EQ(file_size(dir + "/sub"), std::nullopt);
}

TEST(split_path_test, splits_into_directory_name_and_extension) {
    const struct {
        const char* path;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/data/logs/T261222.DAT", "/data/logs/", "T261222", ".DAT"},
        {"T261222.DAT", "", "T261222", ".DAT"},
        {"README", "", "README", ""},
        {"/", "/", "", ""},
        {"/data/", "/data/", "", ""},
        {"archive.tar.gz", "", "archive.tar", ".gz"},
        {"dir/.profile", "dir/", ".profile", ""},
        {"../x.dat", "../", "x", ".dat"},
        {"/data/..", "/data/", "..", ""},
        {"/data/*.DAT", "/data/", "*", ".DAT"},
        {"name.", "", "name", "."},
        {"", "", "", ""},
    };
    // The last slash ends the directory and stays with it; the last dot after that starts the
    // extension and stays with it. A leading dot, as in .profile, starts no extension, and .. is a
    // name as a whole. In each row the parts joined together give the path again.
    for (const auto& c : cases) {
        const path_parts parts = split_path(c.path);
        EXPECT_EQ(parts.drive, "") << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

}  // namespace
