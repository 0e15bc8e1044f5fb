// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's command line over random arguments, from a random
// working directory (which a relative FILE is made absolute against).
//
// Input: a first byte choosing the working directory (the scratch directory
// or a deep one below it), then the arguments, split at NUL bytes.
//
// Promises checked: a refused command line says why; --help names the
// options; an accepted FILE is absolute and normal (no "." or ".." left),
// and names the argument given; "--" makes every later argument a FILE.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "target_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> arguments(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args = {"zanvik"};
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < 16; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    return args;
}

// A working directory deeper than any fixed path buffer.
const std::string& deep_directory() {
    static const std::string path = [] {
        std::string deep = fuzz::scratch_directory();
        for (int i = 0; i < 12; ++i) {
            deep += "/a-directory-with-a-long-name";
        }
        fs::create_directories(deep);
        return deep;
    }();
    return path;
}

void check_parsed(const std::vector<std::string>& args, const command_line& parsed) {
    fuzz::check((parsed.action == command_action::usage_error) == !parsed.error.empty(),
                "a refused command line says why, and only a refused one");
    if (parsed.action == command_action::help) {
        const std::string help = zanvik_help_text();
        fuzz::check(
            help.find("--help") != std::string::npos && help.find("--version") != std::string::npos,
            "--help shows the options the command line takes");
    }
    if (parsed.action != command_action::run || parsed.file.empty()) {
        return;
    }
    fuzz::check(parsed.file[0] == '/', "FILE is made absolute: " + parsed.file);
    fuzz::check(fs::path(parsed.file).lexically_normal().string() == parsed.file,
                "FILE is normal: " + parsed.file);
    bool ended = false;
    bool named = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!ended && args[i] == "--") {
            ended = true;
            continue;
        }
        if (ended || args[i].size() < 2 || args[i][0] != '-') {
            const fs::path given = fs::absolute(args[i]).lexically_normal();
            named = named || given.string() == parsed.file;
        }
    }
    fuzz::check(named, "FILE is the argument given: " + parsed.file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string& directory =
        (data[0] & 1) != 0 ? deep_directory() : fuzz::scratch_directory();
    fuzz::check(::chdir(directory.c_str()) == 0, "the working directory is entered");
    const std::vector<std::string> args = arguments(data + 1, size - 1);
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    check_parsed(args, parse_command_line(static_cast<int>(argv.size()), argv.data()));
    return 0;
}
