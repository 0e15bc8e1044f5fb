// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// Turns the program's arguments into one command_line value, scanning left to right and stopping
// at the first error. An error is returned as a fresh result, so an action or file already read is
// dropped. Only a run with a file goes on to have its path made absolute; the help text is a fixed
// string.
command_line usage_error(std::string text) {
    command_line result;
    result.action = command_action::usage_error;
    result.error = std::move(text);
    return result;
}

}  // namespace

command_line parse_command_line(int argc, const char* const* argv) {
    command_line result;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The first "--" is consumed; after it even "--help" or a second "--" counts as a file
        // name.
        if (!options_ended && argument == "--") {
            options_ended = true;
        } else if (!options_ended && argument == "--help") {
            // The scan goes on, so a later bad argument still gives a usage error, and the last of
            // --help and --version wins.
            result.action = command_action::help;
        } else if (!options_ended && argument == "--version") {
            result.action = command_action::version;
        } else if (!options_ended && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" has size 1, so it does not come here but becomes the file name.
            return usage_error("unknown option " + std::string(argument));
        } else if (argument.empty()) {
            return usage_error("an empty file name");
        } else if (!result.file.empty()) {
            return usage_error("more than one FILE given: playback takes one file at a time");
        } else {
            result.file = argument;
        }
    }
    if (result.action != command_action::run || result.file.empty()) {
        return result;
    }
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(result.file, failure);
    if (failure) {
        return usage_error("cannot use " + result.file + ": " + failure.message());
    }
    // Works on the text alone: "logs/../a.log" given in /home/u becomes "/home/u/a.log", without
    // resolving symbolic links or needing the file to exist.
    result.file = absolute.lexically_normal().string();
    return result;
}

const char* zanvik_help_text() {
    return R"(Usage: zanvik [FILE]

ZANVIK shows a spacecraft's telemetry as it arrives from the modem on the
serial port: the control panel, the Status, Navigation, Power and
Temperature windows, the message window, logging, playback and the graph.

FILE is a log file to play back at once, as dropping it on the control
panel does.

  --help              show this text and exit.
  --version           show the version and exit.

Settings (serial port, speed, modem type, working directory, window
positions) come from ZANVIK.INI in $XDG_CONFIG_HOME/zanvik/, by default
~/.config/zanvik/. Its section [Ports] maps COM1 to COM4 to serial
devices, for example COM2=/dev/ttyUSB0; zanvik-decode --list-ports shows
the devices present.

Exit status: 0 after a normal close, 1 when the program cannot start, 2 on
a usage error.
)";
}
