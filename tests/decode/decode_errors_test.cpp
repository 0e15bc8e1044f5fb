// SPDX-License-Identifier: GPL-3.0-or-later
// Bad input: one line on standard error naming the problem, exit status 1,
// or 2 for usage errors; nothing made or changed on the way.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "decode_support.h"

namespace {

using namespace decode_test;

// Runs the decoder as a child process on bad input, under a file-size limit and for its help, then
// checks what a user would see: exit status, both output streams and the files left behind. A
// table drives the first test: expand() turns the placeholders of a row into real paths, and one
// set of checks judges every row. The tests that need files work in a temporary directory of their
// own and remove it as their last step.
struct error_case {
    const char* name;
    std::vector<std::string> args;  // "@F" is a good log file, "@D" the test directory
    int status;
    // Looked for anywhere in the error line, after the same expansion as the arguments, so it may
    // hold placeholders too.
    const char* message;
};

// The last row works because run_program() gives the child /dev/null as standard input: "-" and
// /dev/stdin are then one file.
const error_case error_cases[] = {
    {"missing file", {"@D/missing.DAT"}, 1, "cannot open @D/missing.DAT: No such file"},
    {"directory", {"@D"}, 1, "is a directory"},
    {"unknown option", {"--bogus", "@F"}, 2, "unknown option --bogus"},
    {"no input", {}, 2, "no input"},
    {"two inputs", {"@F", "@F"}, 2, "more than one FILE"},
    {"file and port", {"@F", "--live", "/dev/null"}, 2, "not both"},
    {"bad format", {"--format", "xml", "@F"}, 2, "csv or jsonl"},
    {"bad type letter", {"--types", "QX", "@F"}, 2, "KLMNQY"},
    {"missing value", {"@F", "-o"}, 2, "-o needs a value"},
    {"live option on a file",
     {"--log", "@D/x.DAT", "@F"},
     2,
     "--log FILE goes with --live PORT or --collect URL only"},
    {"filters live", {"--live", "@D/tty", "--good-only"}, 2, "file playback only"},
    {"bad modem", {"--live", "@D/tty", "--modem", "513"}, 2, "512 or 514"},
    {"bad block count", {"--live", "@D/tty", "--blocks", "0"}, 2, "--blocks"},
    {"port cannot open",
     {"--live", "@D/no-such-tty"},
     1,
     "cannot open port @D/no-such-tty: @D/no-such-tty does not exist"},
    {"output is the input", {"@F", "-o", "@F"}, 1, "same file"},
    {"output cannot be made", {"@F", "-o", "@D/no/such/out.csv"}, 1, "cannot open the output"},
    // The reason is that of the failed write, not of what the run did after it.
    {"output device full",
     {"@F", "-o", "/dev/full"},
     1,
     "cannot write the output: No space left on device"},
    {"input stdin is the output", {"-", "-o", "/dev/stdin"}, 1, "same file"},
};

// With directory /tmp/x, "@D/missing.DAT" becomes "/tmp/x/missing.DAT". Each search starts again
// at the front of the text, so an inserted path must not itself contain the placeholder it
// replaces.
std::string expand(std::string text, const std::string& file, const std::string& directory) {
    for (std::size_t at; (at = text.find("@F")) != std::string::npos;) {
        text.replace(at, 2, file);
    }
    for (std::size_t at; (at = text.find("@D")) != std::string::npos;) {
        text.replace(at, 2, directory);
    }
    return text;
}

TEST(decode_errors, each_fault_gives_one_line_and_its_exit_status) {
    const std::string directory = make_temp_directory();
    const std::string file = modem_log(directory, 4);
    const std::string original = read_file(file);
    // This directory does not exist yet and no row makes it, so one check after the loop covers
    // all the runs.
    const std::string config = "XDG_CONFIG_HOME=" + directory + "/config";
    for (const error_case& c : error_cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        for (const std::string& arg : c.args) {
            args.push_back(expand(arg, file, directory));
        }
        const program_result run = run_program("zanvik-decode", args, {config});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        const std::vector<std::string> lines = split_lines(run.err);
        // ASSERT, not EXPECT, because the next checks index lines[0].
        ASSERT_EQ(lines.size(), 1u) << run.err;
        // rfind() with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(lines[0].rfind("zanvik-decode: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(expand(c.message, file, directory)), std::string::npos) << lines[0];
    }
    // One row names the log as its own output; opening it for writing too early would have emptied
    // it.
    EXPECT_EQ(read_file(file), original);
    EXPECT_FALSE(std::filesystem::exists(directory + "/config")) << "no settings were written";
    std::filesystem::remove_all(directory);
}

TEST(decode_errors, a_missing_input_makes_no_output_file) {
    const std::string directory = make_temp_directory();
    const program_result run =
        run_program("zanvik-decode", {directory + "/missing.DAT", "-o", directory + "/out.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(directory + "/out.csv"));
    std::filesystem::remove_all(directory);
}

// An output that fails part way (here at a file-size limit, as on a full
// disk) leaves no partial file, and an older output as it was.
TEST(decode_errors, an_output_that_fails_leaves_no_partial_file) {
    const std::string directory = make_temp_directory();
    // Enough blocks for the output to pass the limit set below; the last size check of the test
    // confirms it.
    const std::string log = modem_log(directory, 200);
    const std::string output = directory + "/out.csv";
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier output" : "a new output");
        if (earlier) {
            write_file(output, "earlier output\n");
        }
        rlimit old_limit{};
        ::getrlimit(RLIMIT_FSIZE, &old_limit);
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again afterwards.
        rlimit limit = old_limit;
        limit.rlim_cur = 4096;
        // By default SIGXFSZ kills the process that passes the limit. An ignored signal stays
        // ignored across fork and exec, as the limit itself is inherited, so the decoder gets a
        // failed write (EFBIG, "File too large") that it can report.
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        const program_result run = run_program("zanvik-decode", {log, "-o", output});
        ::setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
        EXPECT_EQ(std::filesystem::exists(output), earlier);
        if (earlier) {
            EXPECT_EQ(read_file(output), "earlier output\n");
        }
        // Counts entries whatever their names: the log alone is 1, the log and the earlier output
        // are 2, so a leftover under any name shows.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) {
            ++files;
        }
        EXPECT_EQ(files, earlier ? 2u : 1u) << "a temporary file was left";
    }
    // Without the limit the same run writes the whole output.
    EXPECT_EQ(run_program("zanvik-decode", {log, "-o", output}).status, 0);
    EXPECT_GT(read_file(output).size(), 4096u);
    std::filesystem::remove_all(directory);
}

TEST(decode_errors, help_and_version_exit_zero) {
    const program_result help = run_program("zanvik-decode", {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: zanvik-decode"), std::string::npos);
    const program_result version = run_program("zanvik-decode", {"--version"});
    EXPECT_EQ(version.status, 0);
    // The newline is part of the prefix, so nothing may follow the version number on the first
    // line.
    EXPECT_EQ(version.out.rfind("zanvik-decode 1.0.0\n", 0), 0u) << version.out;
    EXPECT_NE(version.out.find("License GPL-3.0-or-later"), std::string::npos) << version.out;
}

}  // namespace
