// SPDX-License-Identifier: GPL-3.0-or-later
// The options of zanvik-decode, one row each: the parser, --help and the
// check of the man page all read this table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "decode_options.h"

// What a run does. Every option names the modes it goes with.
enum decode_mode : unsigned {
    PLAY = 1,      // a FILE played to CSV or JSON Lines
    LIVE = 2,      // --live PORT
    COLLECT = 4,   // --collect URL
    GRAPH = 8,     // FILE --graph ENTRY
    LIST = 16,     // FILE --list-graphs
    ALONE = 32,    // the option is the whole run (--help): nothing else is checked
    ARCHIVE = 64,  // --archive: back-filling FILEs, or a query of the archive
    ANY_MODE = PLAY | LIVE | COLLECT | GRAPH | LIST | ARCHIVE,
};

// Takes the option's value (empty for a flag); false with a message on a bad one.
using decode_option_setter = bool (*)(decode_options& options, std::string_view value,
                                      std::string& error);

struct decode_option_row {
    const char* name;   // "--format", or "-o" for a short option
    const char* value;  // the value's name in --help and messages; nullptr for a flag
    decode_option_setter set;
    unsigned modes;       // decode_mode bits
    const char* section;  // its heading in --help
    const char* help;     // its lines in --help, '\n' between them
};

std::span<const decode_option_row> decode_option_rows();

// A row by its name ("--format"), or nullptr.
const decode_option_row* find_decode_option(std::string_view name);
