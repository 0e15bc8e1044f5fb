// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's command line: at most one log file to play back, as
// if it were dropped on the control panel, or --help or --version. Settings
// still come from ZANVIK.INI only.
#pragma once

#include <string>

enum class command_action { run, help, version, usage_error };

struct command_line {
    command_action action = command_action::run;
    std::string file;   // the file to play, absolute; "" for none
    std::string error;  // one line, for usage_error
};

// Parses argv. A relative FILE is made absolute here, before start-up changes
// the working directory to "Zanvik Dir".
command_line parse_command_line(int argc, const char* const* argv);
const char* zanvik_help_text();
