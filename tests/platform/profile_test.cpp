// SPDX-License-Identifier: GPL-3.0-or-later
// Profile files: defaults, 16-bit integers, case, and writes that keep every
// line they do not change.
#include "platform/profile.h"
#include "support/scratch_directory.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A literal with its NUL bytes, without the terminator.
template <std::size_t N>
std::string bytes_of(const char (&text)[N]) {
    // N counts the terminator the compiler adds, hence N - 1. Passing the length keeps the NUL
    // bytes inside; building the string from the pointer alone would stop at the first.
    return std::string(text, N - 1);
}

class profile_test : public ::testing::Test {
protected:
    // The profile directory is a setting of the whole process, so TearDown clears it and no later
    // test inherits this one's directory.
    void SetUp() override { set_profile_directory(dir); }
    void TearDown() override { set_profile_directory(""); }

    void put(const std::string& bytes, const std::string& name = "TEST.INI") {
        // The old contents are replaced as a whole. Binary mode keeps CR and LF as given, and the
        // unnamed stream is closed at the end of the statement, so the next read sees all the
        // bytes.
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    // A missing file gives an empty string, not a failure.
    std::string contents(const std::string& name = "TEST.INI") {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // No test stores the number 7, so getting it back means the default was used. The text
    // <default> does the same job in get.
    unsigned get_int(const std::string& section, const std::string& key, int fallback = 7) {
        return get_private_profile_int(section, key, fallback, "TEST.INI");
    }
    std::string get(const std::string& section, const std::string& key) {
        return get_private_profile_string(section, key, "<default>", "TEST.INI");
    }
    bool set(const std::string& section, const std::string& key, const std::string& value) {
        return write_private_profile_string(section, key, value, "TEST.INI");
    }

    // Declared before dir, which is initialised from it.
    scratch_directory scratch{"zanvik-profile"};
    std::string dir = scratch.string();
};

TEST_F(profile_test, missing_file_section_or_key_gives_the_default) {
    EXPECT_EQ(get("COM", "Port"), "<default>");
    EXPECT_EQ(get_int("COM", "Port", 2), 2u);
    // The file now exists without the section COM; the section General exists without the key
    // Port. Each step must fall back in the same way.
    put("[General]\nZanvik Dir=/data\n");
    EXPECT_EQ(get("COM", "Port"), "<default>");
    EXPECT_EQ(get("General", "Port"), "<default>");
    EXPECT_EQ(get_int("General", "Port", 2), 2u);
    // The default is a 16-bit value too.
    EXPECT_EQ(get_int("COM", "Speed", -27136), 38400u);
    // -32768 + 65536 = 32768: the same 16 bits read as unsigned.
    EXPECT_EQ(get_int("Windows", "Main Left", -32768), 32768u);
}

TEST_F(profile_test, integers_read_like_atoi_as_16_bits_unsigned) {
    const struct {
        const char* text;
        unsigned expected;
    } cases[] = {
        {"1200", 1200},  {"-27136", 38400}, {"38400", 38400}, {"-1", 65535},  {"+12", 12},
        {"42abc", 42},   {"12 34", 12},     {"abc", 0},       {"-", 0},       {"65536", 0},
        {"70000", 4464}, {"-32768", 32768}, {"0x10", 0},      {"  17  ", 17}, {"", 7},
    };
    // Reading stops at the first character that cannot continue the number, so 42abc gives 42 and
    // 0x10 gives 0. Larger numbers keep their low 16 bits: 70000 - 65536 = 4464. Text without a
    // number, such as abc, gives 0 and not the default, because the key is there.
    for (const auto& c : cases) {
        put(std::string("[COM]\nSpeed=") + c.text + "\n");
        EXPECT_EQ(get_int("COM", "Speed"), c.expected) << "value '" << c.text << "'";
    }
}

TEST_F(profile_test, signed_16_bit_values_written_with_percent_d_read_back_to_the_same_bits) {
    // The list takes in both ends of the signed range and both sides of zero.
    for (int value : {-32768, -27136, -1, 0, 1, 9600, 32767}) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
        ASSERT_TRUE(set("Windows", "Main Left", text));
        // A negative number comes back as its unsigned twin: -27136 is written as text and read as
        // 38400, which has the same low 16 bits.
        EXPECT_EQ(get_int("Windows", "Main Left"), static_cast<unsigned>(value) & 0xFFFFu) << value;
    }
}

TEST_F(profile_test, sections_and_keys_match_ignoring_case_and_values_are_trimmed) {
    // The line ends are mixed on purpose, CR LF for the first section and LF for the second, so
    // that a write can be seen to keep each line's own.
    put("[com]\r\n  port =  3 \r\n[Windows]\nMSG LEFT\t=\t-5\t\n");
    EXPECT_EQ(get_int("COM", "Port"), 3u);
    EXPECT_EQ(get("Com", "PORT"), "3");
    EXPECT_EQ(get("windows", "Msg Left"), "-5");
    // A write goes to the existing key and keeps its spelling and line end.
    ASSERT_TRUE(set("COM", "PORT", " 4 "));
    // The rewritten line loses the spaces around its key and value, and the new value is trimmed
    // too. The line with the tabs was not written to and keeps them.
    EXPECT_EQ(contents(), "[com]\r\nport=4\r\n[Windows]\nMSG LEFT\t=\t-5\t\n");
}

TEST_F(profile_test, string_read_into_a_buffer_is_cut_and_terminated) {
    put("[General]\nZanvik Dir=/home/ops/telemetry\n");
    char buffer[8];
    // Of 8 bytes one goes to the terminator, so 7 characters are copied. The result counts the
    // characters without the terminator.
    EXPECT_EQ(get_private_profile_string("General", "Zanvik Dir", "", buffer, 8, "TEST.INI"), 7);
    EXPECT_STREQ(buffer, "/home/o");
    EXPECT_EQ(get_private_profile_string("General", "Missing", ".", buffer, 8, "TEST.INI"), 1);
    EXPECT_STREQ(buffer, ".");
    // With a size of 0 there is no room even for the terminator, and the result is 0.
    EXPECT_EQ(get_private_profile_string("General", "Zanvik Dir", "", buffer, 0, "TEST.INI"), 0);
}

TEST_F(profile_test, write_changes_one_line_and_keeps_everything_else_byte_for_byte) {
    // The text holds a comment, an empty line, a line without an equals sign and one without a
    // key, none of which a write may drop or tidy.
    const std::string before =
        "; settings\r\n[General]\r\nZanvik Dir=/data\r\n\r\ngarbage without equals\r\n"
        "[COM]\r\nPort=2\r\nSpeed=1200\r\n=no key\r\n";
    put(before);
    ASSERT_TRUE(set("COM", "Speed", "-27136"));
    std::string expected = before;
    // 10 is the length of Speed=1200. The expected text is made from the old one, so a change to
    // any other byte fails the comparison.
    expected.replace(expected.find("Speed=1200"), 10, "Speed=-27136");
    EXPECT_EQ(contents(), expected);
}

TEST_F(profile_test, a_new_key_goes_to_the_end_of_its_section) {
    put("[A]\nx=1\n\n[B]\ny=2\n");
    ASSERT_TRUE(set("a", "z", "3"));
    // The new line goes above the empty line that separates the sections, not below it. The
    // lower-case a finds the section A.
    EXPECT_EQ(contents(), "[A]\nx=1\nz=3\n\n[B]\ny=2\n");
    ASSERT_TRUE(set("B", "w", "4"));
    // The last section has no empty line after it, so the key goes to the end of the file.
    EXPECT_EQ(contents(), "[A]\nx=1\nz=3\n\n[B]\ny=2\nw=4\n");
}

TEST_F(profile_test, a_new_section_is_added_after_a_last_line_without_newline) {
    put("[A]\r\nx=1");
    ASSERT_TRUE(set("B", "y", "2"));
    // The last line is ended first; otherwise the new header would run on from x=1 and not be
    // found. An empty line follows, and the added line ends are CR LF like those already in the
    // file.
    EXPECT_EQ(contents(), "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    EXPECT_EQ(get_int("A", "x"), 1u);
    EXPECT_EQ(get_int("B", "y"), 2u);
}

TEST_F(profile_test, the_first_of_duplicate_sections_wins_for_reads_and_writes) {
    put("[A]\nk=1\n[a]\nk=2\nm=5\n");
    EXPECT_EQ(get_int("A", "k"), 1u);
    // The key m stands only in the second section, so it is not found: sections of the same name
    // are not merged.
    EXPECT_EQ(get("A", "m"), "<default>");
    ASSERT_TRUE(set("A", "k", "3"));
    ASSERT_TRUE(set("A", "n", "4"));
    // The new key n also goes to the first section, and the second keeps its bytes.
    EXPECT_EQ(contents(), "[A]\nk=3\nn=4\n[a]\nk=2\nm=5\n");
}

TEST_F(profile_test, a_write_creates_the_directory_and_the_file) {
    // Neither of the two directory levels exists yet; the write has to make both.
    set_profile_directory(dir + "/deep/er");
    ASSERT_TRUE(write_private_profile_string("COM", "Port", "3", "ZANVIK.INI"));
    // A new file gets plain LF line ends and no empty line before its first section.
    EXPECT_EQ(contents("deep/er/ZANVIK.INI"), "[COM]\nPort=3\n");
    EXPECT_EQ(get_private_profile_int("COM", "Port", 2, "ZANVIK.INI"), 3u);
}

TEST_F(profile_test, a_write_replaces_the_file_by_rename_and_leaves_no_temporary_file) {
    put("[COM]\nPort=2\n");
    struct stat before {};
    ASSERT_EQ(stat((dir + "/TEST.INI").c_str(), &before), 0);
    ASSERT_TRUE(set("COM", "Port", "3"));
    struct stat after {};
    ASSERT_EQ(stat((dir + "/TEST.INI").c_str(), &after), 0);
    // A file replaced by rename has a new inode number, where one rewritten in place would keep
    // its old one. The old file still exists while the new one is made, so the two cannot share a
    // number.
    EXPECT_NE(before.st_ino, after.st_ino);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) {
        ++entries;
    }
    // The one entry is TEST.INI itself; a leftover temporary file would make it two.
    EXPECT_EQ(entries, 1);
}

TEST_F(profile_test, a_profile_reached_through_a_symbolic_link_stays_a_link) {
    put("[COM]\nPort=2\n", "real.ini");
    // A rename onto the link's own name would put a plain file in its place and leave real.ini
    // with the old value. The write must therefore follow the link and replace the file it leads
    // to.
    fs::create_symlink(dir + "/real.ini", dir + "/TEST.INI");
    ASSERT_TRUE(set("COM", "Port", "3"));
    EXPECT_TRUE(fs::is_symlink(dir + "/TEST.INI"));
    EXPECT_EQ(contents("real.ini"), "[COM]\nPort=3\n");
}

TEST_F(profile_test, writes_that_would_break_the_file_structure_are_refused) {
    put("[COM]\nPort=2\n");
    // Each refused text would read back as something else: a line break in a value starts new
    // lines, an equals sign in a key moves the split, and a closing bracket ends the section name
    // early.
    EXPECT_FALSE(set("COM", "Port", "3\n[Evil]\nx=1"));
    EXPECT_FALSE(set("COM", "Po=rt", "3"));
    EXPECT_FALSE(set("CO]M", "Port", "3"));
    // The length of 4 keeps the NUL inside the key; without it the key would be just P.
    EXPECT_FALSE(set("COM", std::string("P\0rt", 4), "3"));
    EXPECT_FALSE(set("", "Port", "3"));
    // A refused write leaves the file as it was.
    EXPECT_EQ(contents(), "[COM]\nPort=2\n");
}

TEST_F(profile_test, a_path_with_a_slash_is_used_as_given) {
    EXPECT_EQ(profile_path(dir + "/other.ini"), dir + "/other.ini");
    // A name without a slash is looked up in the profile directory.
    EXPECT_EQ(profile_path("ZANVIK.INI"), dir + "/ZANVIK.INI");
}

TEST_F(profile_test, the_configuration_directory_follows_xdg_then_home) {
    const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
    const char* old_home = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may make the pointers from getenv invalid.
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    const std::string saved_home = old_home ? old_home : "";
    // The directory set by the fixture comes before the environment, so it is cleared first.
    set_profile_directory("");
    setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    setenv("HOME", "/home/ops", 1);
    EXPECT_EQ(profile_path("ZANVIK.INI"), "/xdg/config/zanvik/ZANVIK.INI");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(profile_path("ZANVIK.INI"), "/home/ops/.config/zanvik/ZANVIK.INI");
    // Without a HOME, the account's home directory; a relative XDG path is ignored.
    unsetenv("HOME");
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // The expected path is built from the user database, so the test holds for whichever account
    // runs it.
    EXPECT_EQ(profile_path("ZANVIK.INI"),
              std::string(getpwuid(getuid())->pw_dir) + "/.config/zanvik/ZANVIK.INI");
    // The old pointers serve only to tell whether a variable was set; the text comes from the
    // copies. A variable that was not set is removed again, not left empty. The checks above are
    // EXPECTs, so a failure still gets here.
    old_xdg ? setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    old_home ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
}

// Damaged or odd files: read without crashing, the known key found, and every
// byte kept when another key is written.
TEST_F(profile_test, bad_input_is_read_and_survives_a_write) {
    const std::string long_line(200000, 'x');
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage lines", "#!@\n[[[\n]]]\n=\n[COM\nPort=5\n[COM]\nnonsense\nPort=5\n"},
        {"CRLF line ends", "[COM]\r\nPort=5\r\n"},
        {"no final newline", "[COM]\nPort=5"},
        {"duplicate sections", "[COM]\nPort=5\n[COM]\nPort=9\n[com]\n"},
        {"a very long line", "[COM]\n" + long_line + "\nPort=5\n" + long_line},
        {"NUL bytes", bytes_of("[COM]\n\0\0junk\0\nPort=5\n\0")},
        {"a lone CR", "[COM]\rjunk\r\nPort=5\n"},
        {"empty file", ""},
    };
    // Each row with any bytes has a Port of 5 to be found, while the empty file must give the
    // default. The row with NUL bytes goes through bytes_of, since a plain literal would be cut at
    // the first one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.bytes);
        const bool has_port = !c.bytes.empty();
        EXPECT_EQ(get_int("COM", "Port"), has_port ? 5u : 7u);
        // None of the files has this section, so the write can only add to the end. That is why
        // the old bytes must be an unchanged start of the new file.
        ASSERT_TRUE(set("Zanvik Test", "Written", "yes"));
        const std::string after = contents();
        EXPECT_EQ(after.compare(0, c.bytes.size(), c.bytes), 0) << "lost a byte";
        EXPECT_EQ(get("Zanvik Test", "Written"), "yes");
        // The key is read again, because adding a section must not change what is found before it.
        EXPECT_EQ(get_int("COM", "Port"), has_port ? 5u : 7u);
    }
}

TEST_F(profile_test, a_value_stops_at_a_nul_byte) {
    // The line goes on after the NUL, but the value ends at /da.
    put(bytes_of("[General]\nZanvik Dir=/da\0ta\n"));
    EXPECT_EQ(get("General", "Zanvik Dir"), "/da");
}

// Some editors save a UTF-8 byte-order mark at the start: it is no part of
// the first section's name, and a write keeps it where it was.
TEST_F(profile_test, a_leading_byte_order_mark_is_skipped_and_kept) {
    // A hex escape takes in every hex digit that follows it. The bracket is none, so the mark's
    // last byte ends where it should.
    put("\xEF\xBB\xBF[COM]\r\nPort=3\r\nModem=\"514\"\r\n[General]\r\nZanvik Dir=/d\r\n");
    EXPECT_EQ(get_int("COM", "Port"), 3u);
    EXPECT_EQ(get("COM", "Modem"), "\"514\"");
    EXPECT_EQ(get_int("COM", "Modem"), 0u);  // a quoted number is text, as always
    EXPECT_EQ(get("General", "Zanvik Dir"), "/d");
    ASSERT_TRUE(set("COM", "Speed", "9600"));
    ASSERT_TRUE(set("COM", "Port", "4"));
    // Port is changed in place, while Speed is new and goes to the end of its section, just above
    // the next header.
    EXPECT_EQ(contents(),
              "\xEF\xBB\xBF[COM]\r\nPort=4\r\nModem=\"514\"\r\nSpeed=9600\r\n"
              "[General]\r\nZanvik Dir=/d\r\n");
    // Only a mark at the very start is one; elsewhere the bytes are text.
    put("\n\xEF\xBB\xBF[COM]\nPort=3\n");
    // After a line break the three bytes belong to the line, which is then no section header, so
    // Port falls back to the default.
    EXPECT_EQ(get_int("COM", "Port"), 7u);
}

// A file that is not a regular one, or one past the bound, reads as missing
// (at once: a FIFO without a writer must not block the read), says why, and
// is never written over.
TEST_F(profile_test, a_fifo_or_an_oversized_file_is_refused_and_kept) {
    struct row {
        const char* name;
        const char* reason;
    };
    // A null reason marks the one row that must be accepted.
    const row rows[] = {{"fifo", "not a regular file"},
                        {"large", "larger than 1 MB"},
                        {"bound", nullptr},
                        {"directory", "not a regular file"}};
    // The text is 15 bytes over the bound: 14 before the run of x and the newline after it. Its
    // section and key stand at the start, so a default of 7 shows that the file was refused, not
    // that the key was missing.
    const std::string large = "[COM]\nPort=3\n;" + std::string(PROFILE_MAX_BYTES, 'x') + "\n";
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows make different kinds of entry under one name, so the last one is removed first.
        fs::remove_all(dir + "/TEST.INI");
        const std::string name = r.name;
        if (name == "fifo") {
            ASSERT_EQ(mkfifo((dir + "/TEST.INI").c_str(), 0600), 0);
        } else if (name == "directory") {
            fs::create_directory(dir + "/TEST.INI");
        } else {
            // The last PROFILE_MAX_BYTES bytes of the same text make a file exactly at the bound,
            // which still counts as allowed.
            put(name == "large" ? large : large.substr(large.size() - PROFILE_MAX_BYTES));
        }
        const std::string problem = profile_file_problem("TEST.INI");
        if (r.reason == nullptr) {
            EXPECT_EQ(problem, "");
            // The accepted file skips the checks for a refusal below.
            continue;
        }
        EXPECT_EQ(problem, dir + "/TEST.INI: " + r.reason);
        EXPECT_EQ(get_int("COM", "Port"), 7u);
        std::string reason;
        EXPECT_FALSE(write_private_profile_string("COM", "Port", "4", "TEST.INI", reason));
        // The write gives the same reason as the separate query, file path included.
        EXPECT_EQ(reason, problem);
        // The type is asked for without opening the file or following a link, so the check does
        // not wait on the FIFO and sees the entry itself.
        const fs::file_type kept = fs::symlink_status(dir + "/TEST.INI").type();
        EXPECT_EQ(kept, name == "fifo"        ? fs::file_type::fifo
                        : name == "directory" ? fs::file_type::directory
                                              : fs::file_type::regular);
    }
    // A missing file is no problem to report: reads give the defaults and a write creates it.
    EXPECT_EQ(profile_file_problem("MISSING.INI"), "");
}

// Inside a snapshot the file is read once: a change by another program is
// not seen until the last scope ends, while this program's own writes, by
// any name of the file, are seen at once.
TEST_F(profile_test, a_snapshot_reads_the_file_once_and_sees_its_own_writes) {
    put("[COM]\nPort=2\n");
    {
        const profile_snapshot outer;
        // This first read takes the copy that later reads in the scope use.
        EXPECT_EQ(get_int("COM", "Port"), 2u);
        put("[COM]\nPort=3\n");  // another program's edit
        {
            const profile_snapshot inner;
            EXPECT_EQ(get_int("COM", "Port"), 2u);
        }
        EXPECT_EQ(get_int("COM", "Port"), 2u) << "an inner scope's end keeps the copy";
        EXPECT_EQ(get("Station", "Name"), "<default>");
        // The write names the file by its full path while the reads use the short name, so both
        // must lead to the same copy.
        ASSERT_TRUE(write_private_profile_string("Station", "Name", "north", dir + "/TEST.INI"));
        EXPECT_EQ(get("Station", "Name"), "north") << "a write by the file's path";
        // The write starts from the file on disk, not from the copy. It thereby picks up the other
        // program's 3, and the copy follows.
        EXPECT_EQ(get_int("COM", "Port"), 3u) << "the write read the file as it is";
        ASSERT_TRUE(set("COM", "Port", "4"));
        EXPECT_EQ(get_int("COM", "Port"), 4u);
        put("[COM]\nPort=5\n");
        EXPECT_EQ(get_int("COM", "Port"), 4u);
        // This read notes that OTHER.INI is missing, and the file created next stays unseen until
        // the scope ends.
        EXPECT_EQ(get_private_profile_int("COM", "Port", 7, "OTHER.INI"), 7u);
        put("[COM]\nPort=6\n", "OTHER.INI");
        EXPECT_EQ(get_private_profile_int("COM", "Port", 7, "OTHER.INI"), 7u)
            << "a missing file stays missing in the scope";
    }
    // With the outer scope gone, reads go to the disk again and find the last edits of both files.
    EXPECT_EQ(get_int("COM", "Port"), 5u);
    EXPECT_EQ(get_private_profile_int("COM", "Port", 7, "OTHER.INI"), 6u);
}

}  // namespace
