// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: options found in the table, then the mode rules, a
// small table of which options go together.
#include "decode_options.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "decode_option_table.h"
#include "serve/serve_address.h"

namespace {

// FILE is the one operand; it goes with playback and the graphs.
constexpr std::string_view FILE_OPERAND = "FILE";
constexpr unsigned FILE_MODES = PLAY | GRAPH | LIST | ARCHIVE;

// The modes, each chosen by one option (or FILE); the first given wins, and
// every other chooser given with it is refused as "not both".
struct mode_row {
    decode_mode mode;
    std::string_view chooser;
    const char* described;  // in "--X goes with ... only"
};
constexpr mode_row mode_rows[] = {
    {COLLECT, "--collect", "--collect URL"},  {GRAPH, "--graph", "--graph ENTRY"},
    {LIST, "--list-graphs", "--list-graphs"}, {LIVE, "--live", "--live PORT"},
    {ARCHIVE, "--archive", "--archive"},      {PLAY, FILE_OPERAND, "file playback"},
};

// Within the modes given, `option` needs `other`, or refuses it.
struct pairing_row {
    unsigned modes;
    std::string_view option;
    std::string_view other;
    bool needed;
};
constexpr pairing_row pairing_rows[] = {
    {COLLECT, "--collect", "--log", true},
    {PLAY | LIVE, "--station", "--publish", true},
    {PLAY, "--rate", "--publish", true},
    {PLAY | LIVE, "--credentials", "--publish", true},
    {PLAY | LIVE, "--ca-file", "--publish", true},
    {GRAPH, "--png", "-o", false},  // the picture goes to its file, the samples to -o
    {ARCHIVE | LIVE | COLLECT, "--serve", "--archive", true},
    {ARCHIVE | LIVE | COLLECT, "--serve-token", "--serve", true},
    {ARCHIVE | LIVE | COLLECT, "--serve-clients", "--serve", true},
};

// The options given, by their table names, FILE included.
struct given_options {
    std::vector<std::string_view> names;

    bool has(std::string_view name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    void add(std::string_view name) {
        if (!has(name)) {
            names.push_back(name);
        }
    }
};

unsigned modes_of(std::string_view name) {
    if (name == FILE_OPERAND) {
        return FILE_MODES;
    }
    const decode_option_row* row = find_decode_option(name);
    return row == nullptr ? 0 : row->modes;
}

// "--log FILE": the option with its value's name, as --help shows it.
std::string labelled(std::string_view name) {
    const decode_option_row* row = find_decode_option(name);
    std::string label(name);
    if (row != nullptr && row->value != nullptr) {
        label += std::string(" ") + row->value;
    }
    return label;
}

const mode_row* chooser_row(std::string_view name) {
    for (const mode_row& row : mode_rows) {
        if (row.chooser == name) {
            return &row;
        }
    }
    return nullptr;
}

std::string modes_described(unsigned modes) {
    std::vector<std::string> names;
    for (unsigned bit = PLAY; bit < ALONE; bit <<= 1) {
        for (const mode_row& row : mode_rows) {
            if ((modes & bit) != 0 && row.mode == bit) {
                names.push_back(row.described);
            }
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return text;
}

bool check_modes(const given_options& given, const mode_row& mode, std::string& error) {
    for (std::string_view name : given.names) {
        const unsigned modes = modes_of(name);
        if ((modes & mode.mode) != 0) {
            continue;
        }
        if (chooser_row(name) != nullptr) {
            error =
                "give either " + labelled(name) + " or " + labelled(mode.chooser) + ", not both";
        } else {
            error = labelled(name) + " goes with " + modes_described(modes) + " only";
        }
        return false;
    }
    return true;
}

bool check_pairings(const given_options& given, decode_mode mode, std::string& error) {
    for (const pairing_row& row : pairing_rows) {
        if ((row.modes & mode) == 0 || !given.has(row.option) ||
            given.has(row.other) != !row.needed) {
            continue;
        }
        // The archive, too, stores blocks under the station's name.
        if (row.option == "--station" && given.has("--archive")) {
            continue;
        }
        error = row.needed ? labelled(row.option) + " needs " + labelled(row.other)
                           : "give either " + labelled(row.option) + " or " + labelled(row.other) +
                                 ", not both";
        return false;
    }
    return true;
}

bool check_mode(const given_options& given, std::string& error) {
    const auto mode = std::find_if(std::begin(mode_rows), std::end(mode_rows),
                                   [&](const mode_row& row) { return given.has(row.chooser); });
    const char* no_input = "no input: give FILE, --live PORT or --collect URL";
    if (mode == std::end(mode_rows)) {
        error = given.has("--serve") ? "--serve needs --archive" : no_input;
        return false;
    }
    if (!check_modes(given, *mode, error)) {
        return false;
    }
    // The graphs are of a FILE; the archive's queries need none.
    if ((mode->mode & FILE_MODES) != 0 && mode->mode != ARCHIVE && !given.has(FILE_OPERAND)) {
        error = no_input;
        return false;
    }
    return check_pairings(given, mode->mode, error);
}

// The option's row and its value, from "--name", "--name=value", "-oVALUE"
// or "-o VALUE"; false with a message on a usage error.
bool take_option(int argc, const char* const* argv, int& i, const decode_option_row*& row,
                 std::string_view& value, std::string& error) {
    const std::string_view argument = argv[i];
    const bool long_form = argument.rfind("--", 0) == 0;
    const std::size_t split = long_form ? argument.find('=') : 2;
    const std::string_view name = argument.substr(0, split);
    row = find_decode_option(name);
    if (row == nullptr) {
        error = "unknown option " + std::string(name);
        return false;
    }
    const bool attached = split < argument.size();
    if (row->value == nullptr) {
        if (attached) {
            error = std::string(name) + " takes no value";
            return false;
        }
    } else if (attached) {
        value = argument.substr(split + (long_form ? 1 : 0));
    } else if (i + 1 < argc) {
        value = argv[++i];
    } else {
        error = std::string(name) + " needs a value";
        return false;
    }
    return true;
}

}  // namespace

bool parse_decode_options(int argc, const char* const* argv, decode_options& options,
                          std::string& error) {
    given_options given;
    bool alone = false;
    bool options_ended = false;
    int serve_at = -1;  // where --serve stands: its address may follow it
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // "-" alone is standard input, a FILE like any other.
        if (options_ended || argument.size() < 2 || argument[0] != '-') {
            if (argument.empty()) {
                error = "an empty FILE name";
                return false;
            }
            if (i == serve_at + 1 && looks_like_serve_address(argument)) {
                options.serve_address = argument;
                continue;
            }
            // The archive's name may follow --archive.
            if (options.archive && options.archive_db.empty() && options.input_files.empty() &&
                looks_like_archive(argument)) {
                options.archive_db = argument;
                continue;
            }
            if (given.has(FILE_OPERAND) && !given.has("--archive")) {
                error = "more than one FILE given";
                return false;
            }
            if (options.input_file.empty()) {
                options.input_file = argument;
            }
            options.input_files.emplace_back(argument);
            given.add(FILE_OPERAND);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        const decode_option_row* row = nullptr;
        std::string_view value;
        if (!take_option(argc, argv, i, row, value, error)) {
            return false;
        }
        if (!row->set(options, value, error)) {
            // Messages that do not name the option get its name in front:
            // "--station: ...", or "-o needs a value".
            if (error.rfind(row->name, 0) != 0) {
                error =
                    std::string(row->name) + (error.rfind("needs ", 0) == 0 ? " " : ": ") + error;
            }
            return false;
        }
        given.add(row->name);
        if (std::string_view(row->name) == "--serve") {
            serve_at = i;
        }
        alone = alone || row->modes == ALONE;
    }
    if (alone) {
        return true;
    }
    if (options.input_files.size() > 1 && !options.archive) {
        error = "more than one FILE given";
        return false;
    }
    return check_mode(given, error) && check_archive_options(options, error);
}
