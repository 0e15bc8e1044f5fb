// SPDX-License-Identifier: GPL-3.0-or-later
// The command line in-process: which options go together in each mode, the
// forms an option may take, and --help and the man page against the table.
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode_option_table.h"
#include "decode_options.h"

namespace {

// Calls the option parser directly, without a child process, and checks either the parsed values
// or the error text. parse() builds the argument array and hands back success, options and error
// together, and the tests compare these with tables of argument lists or with single calls. The
// last test holds the option table against the help text and the man page in the source tree, so
// an option added to the table alone makes it fail.
struct parsed {
    bool ok;
    decode_options options;
    std::string error;
};

// Takes its arguments by value because the program name goes in front of them, where a parser
// expects argv[0]. That insertion must come before the pointers are collected: it moves the
// strings, and c_str() pointers taken earlier would dangle.
parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zanvik-decode");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    // Value-initialised, so the error text starts empty and the options start from their defaults.
    parsed result{};
    result.ok = parse_decode_options(static_cast<int>(argv.size()), argv.data(), result.options,
                                     result.error);
    return result;
}

struct combination {
    std::vector<std::string> args;
    // The error must begin with this text but may go on after it, so a row can give just enough to
    // tell which rule refused it.
    const char* refusal;  // nullptr: accepted
};

// Every mode with what it takes, and what each refuses.
const combination combinations[] = {
    {{"F", "--format", "jsonl", "-o", "out", "--events", "--types", "Q", "--good-only"}, nullptr},
    {{"F", "--publish", "mqtt://h/p", "--station", "s", "--rate", "5", "--credentials", "c",
      "--ca-file", "a"},
     nullptr},
    {{"--live", "COM2", "--speed", "9600", "--modem", "514", "--log", "l", "--blocks", "3",
      "--events", "--publish", "mqtt://h/p", "--station", "s"},
     nullptr},
    {{"--collect", "mqtt://h/p", "--log", "m", "--format", "jsonl", "-o", "o", "--credentials", "c",
      "--ca-file", "a"},
     nullptr},
    {{"F", "--graph", "Spin", "--png", "p", "--size", "20x10", "--auto-scale", "off"}, nullptr},
    {{"F", "--graph", "Spin", "--format", "jsonl", "-o", "o"}, nullptr},
    {{"F", "--list-graphs", "-o", "o"}, nullptr},
    {{"--help", "--live", "COM2", "F"}, nullptr},  // --help is the whole run
    {{"--list-ports"}, nullptr},

    {{}, "no input: give FILE, --live PORT or --collect URL"},
    {{"--graph", "Spin"}, "no input"},
    {{"F", "--live", "COM2"}, "give either FILE or --live PORT, not both"},
    {{"F", "--collect", "mqtt://h/p", "--log", "m"}, "give either FILE or --collect URL, not both"},
    {{"--live", "COM2", "--collect", "mqtt://h/p"}, "give either --live PORT or --collect URL"},
    {{"F", "--list-graphs", "--graph", "Spin"}, "give either --list-graphs or --graph ENTRY"},
    {{"--live", "COM2", "--graph", "Spin"}, "give either --live PORT or --graph ENTRY"},
    {{"F", "--speed", "9600"}, "--speed N goes with --live PORT only"},
    {{"F", "--log", "l"}, "--log FILE goes with --live PORT or --collect URL only"},
    {{"--live", "COM2", "--types", "Q"}, "--types LETTERS goes with file playback only"},
    {{"--live", "COM2", "--publish", "mqtt://h/p", "--rate", "5"}, "--rate N goes with file"},
    {{"F", "--png", "p"}, "--png OUT goes with --graph ENTRY only"},
    {{"F", "--list-graphs", "--size", "2x2"}, "--size WxH goes with --graph ENTRY only"},
    {{"F", "--graph", "Spin", "--events"}, "--events goes with file playback or --live PORT only"},
    {{"F", "--graph", "Spin", "--publish", "mqtt://h/p"}, "--publish URL goes with file"},
    {{"--collect", "mqtt://h/p", "--log", "m", "--publish", "mqtt://h/q"}, "--publish URL"},
    {{"--collect", "mqtt://h/p", "--log", "m", "--blocks", "2"}, "--blocks N goes with --live"},
    {{"--collect", "mqtt://h/p"}, "--collect URL needs --log FILE"},
    {{"F", "--station", "s"}, "--station NAME needs --publish URL"},
    {{"--live", "COM2", "--credentials", "c"}, "--credentials FILE needs --publish URL"},
    {{"F", "--graph", "Spin", "--png", "p", "-o", "o"}, "give either --png OUT or -o FILE"},

    // The dashboard: on the archive, alone or beside live input or a collector.
    {{"--serve", "--archive"}, nullptr},
    {{"--serve", "[::1]:0", "--archive", "a.sqlite", "--serve-token", "t", "--serve-clients", "9"},
     nullptr},
    {{"--live", "COM2", "--archive", "--serve", "127.0.0.1:9000", "-o", "o"}, nullptr},
    {{"--collect", "mqtt://h/p", "--log", "m", "--archive", "--serve"}, nullptr},
    {{"--serve"}, "--serve needs --archive"},
    {{"--live", "COM2", "--serve"}, "--serve needs --archive"},
    {{"--archive", "--serve-token", "t"}, "--serve-token FILE needs --serve"},
    {{"--serve", "--archive", "F"}, "--serve serves the archive as it is"},
    {{"--serve", "--archive", "--passes"}, "--serve serves the archive as it is"},
    {{"--serve", "--archive", "-o", "o"}, "--serve without --live or --collect writes nothing"},
    {{"--serve", "--archive", "--serve-clients", "0"}, "--serve-clients must be a number"},
    {{"F", "--serve"}, "--serve goes with"},
};

TEST(decode_options, each_mode_takes_its_options_and_refuses_the_others) {
    for (const combination& c : combinations) {
        // The rows have no names, so the argument list itself identifies a failing one.
        std::string joined;
        for (const std::string& arg : c.args) {
            joined += arg + " ";
        }
        SCOPED_TRACE(joined);
        const parsed result = parse(c.args);
        // For an accepted row only the success is checked; the parsed values are the business of
        // the tests below.
        if (c.refusal == nullptr) {
            EXPECT_TRUE(result.ok) << result.error;
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error.rfind(c.refusal, 0), 0u) << result.error;
        }
    }
}

TEST(decode_options, values_come_attached_separate_or_after_an_equals_sign) {
    // The first list spells out its type so that the type of the whole sequence can be deduced;
    // the braced lists after it then convert to it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"F", "-oout.csv"},
                                                 {"F", "-o", "out.csv"},
                                                 {"F", "-o=out.csv"}}) {
        const parsed result = parse(args);
        ASSERT_TRUE(result.ok) << result.error;
        // Both attached forms have two arguments and the separate form has three. Only
        // "-o=out.csv" keeps the equals sign, as a short option takes everything after its letter
        // as the value.
        EXPECT_EQ(result.options.output_file, args.size() == 2 && args[1] == "-o=out.csv"
                                                  ? "=out.csv"  // as getopt takes "-o=x"
                                                  : "out.csv");
    }
    // A long option differs from a short one here: the equals sign separates name and value and is
    // not part of the value.
    EXPECT_EQ(parse({"F", "--format=jsonl"}).options.format, output_format::jsonl);
    // For output, "-" is turned into an empty name, whereas the input name "-" is kept as it is
    // (see the next test).
    EXPECT_EQ(parse({"F", "-o", "-"}).options.output_file, "");  // standard output
    EXPECT_EQ(parse({"F", "-o"}).error, "-o needs a value");
    // A flag refuses an attached value instead of ignoring it, so "--events=no" could not switch
    // events on by mistake.
    EXPECT_EQ(parse({"F", "--events=yes"}).error, "--events takes no value");
    EXPECT_EQ(parse({"F", "-x"}).error, "unknown option -x");
}

TEST(decode_options, a_double_dash_ends_the_options_and_a_lone_dash_is_standard_input) {
    // Without the "--" this name would be read as an option, since it starts with two dashes.
    parsed result = parse({"--format", "jsonl", "--", "--odd name.DAT"});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.options.input_file, "--odd name.DAT");
    result = parse({"-"});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.options.input_file, "-");
    // The "--" ends the options but not the count of files: G is still a second FILE after F.
    EXPECT_EQ(parse({"F", "--", "G"}).error, "more than one FILE given");
    // An empty name is no file (the fuzz target found it taken as one).
    EXPECT_EQ(parse({""}).error, "an empty FILE name");
    // With two empty names the complaint is about the empty name, not about a second FILE.
    EXPECT_EQ(parse({"", ""}).error, "an empty FILE name");
}

TEST(decode_options, empty_and_out_of_range_values_are_refused) {
    // The --size rows separate two refusals. 16385 is one above the limit and 2147483647 is the
    // largest 32-bit signed value; both are read as numbers and refused for their size.
    // 99999999999 does not fit in 32 bits and is refused for its form, as is the zero width in
    // "0x5".
    const combination cases[] = {
        {{"F", "--types", ""}, "--types takes letters of KLMNQY, not \"\""},
        {{"F", "--types", "QZ"}, "--types takes letters of KLMNQY"},
        {{"F", "-o", ""}, "-o needs a value"},
        {{"F", "--graph", ""}, "--graph needs a value"},
        {{"--live", ""}, "--live needs a value"},
        {{"--live", "COM2", "--speed", "65536"}, "--speed must be a baud rate"},
        {{"--live", "COM2", "--blocks", "-1"}, "--blocks must be a positive number"},
        {{"F", "--graph", "Spin", "--size", "0x5"}, "--size must be WIDTHxHEIGHT"},
        {{"F", "--graph", "Spin", "--size", "16385x10"}, "--size is at most 16384x16384 pixels"},
        {{"F", "--graph", "Spin", "--size", "10x99999999999"}, "--size must be WIDTHxHEIGHT"},
        {{"F", "--graph", "Spin", "--size", "10x2147483647"}, "--size is at most 16384x16384"},
    };
    for (const combination& c : cases) {
        SCOPED_TRACE(c.refusal);
        const parsed result = parse(c.args);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.rfind(c.refusal, 0), 0u) << result.error;
    }
}

// The options that the man page's OPTIONS section describes: the first word
// of each tagged paragraph (".TP" then ".B \-\-name").
std::set<std::string> man_page_options() {
    // If the page cannot be opened the loop does not run and the set stays empty, which the
    // comparison with the table then reports.
    std::ifstream page(std::string(ZANVIK_SOURCE_DIR) + "/dist/man/zanvik-decode.1");
    std::set<std::string> names;
    std::string line;
    bool in_options = false;
    bool tagged = false;
    while (std::getline(page, line)) {
        if (line.rfind(".SH ", 0) == 0) {
            // Any other section heading switches this off again, so tagged paragraphs elsewhere in
            // the page are not taken for options.
            in_options = line == ".SH OPTIONS";
        } else if (in_options && tagged && line.rfind(".B", 0) == 0) {
            // ".B \-\-speed N" is cut to "\-\-speed N", then to its first word "\-\-speed", and
            // the loop below turns that into "--speed". The prefix test also lets through macros
            // such as .BR and .BI, so the cut is made at the first space and not at a fixed
            // column.
            std::string word = line.substr(line.find(' ') + 1);
            word = word.substr(0, word.find(' '));
            // "\-" is how a man page writes a plain minus. The replacement has no backslash, so
            // each round leaves one fewer to find.
            for (std::size_t at; (at = word.find("\\-")) != std::string::npos;) {
                word.replace(at, 2, "-");
            }
            names.insert(word);
        }
        // Set at the end of the round, so the next round sees whether the line just before it was
        // ".TP". Only the line directly after the tag can name an option.
        tagged = line == ".TP";
    }
    return names;
}

TEST(decode_options, the_man_page_and_help_describe_every_option_of_the_table) {
    std::set<std::string> table;
    const std::string help = decode_help_text();
    for (const decode_option_row& row : decode_option_rows()) {
        table.insert(row.name);
        // The line break and indent before the name and the space after it make the match exact:
        // the line for --serve-token cannot stand in for a missing --serve.
        EXPECT_NE(help.find(std::string("\n  ") + row.name + ' '), std::string::npos) << row.name;
    }
    // Comparing whole sets works both ways: an option missing from the page fails, and so does one
    // the page still describes after it left the table.
    EXPECT_EQ(man_page_options(), table);
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

}  // namespace
