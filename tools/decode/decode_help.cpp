// SPDX-License-Identifier: GPL-3.0-or-later
// --help, made from the option table: each section's options in the
// table's order, their descriptions in a column.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "decode_option_table.h"
#include "decode_options.h"

namespace {

// Builds the help text in one string: the usage, then each section of the option table with its
// options and notes, then the exit status. The section names come from the table rows themselves,
// so an option added there appears here without a change to this code.
constexpr const char* USAGE = R"(Usage: zanvik-decode [options] FILE
       zanvik-decode [options] --live PORT
       zanvik-decode FILE --list-graphs
       zanvik-decode FILE --graph ENTRY [--format csv|jsonl | --png OUT]
       zanvik-decode --collect URL --log MERGED.DAT [--format jsonl]
       zanvik-decode --archive [DB] FILE...
       zanvik-decode --archive [DB] --trend CHANNEL [--from T] [--to T]
                     [--station S] [--format csv|jsonl] [--png OUT --size WxH]
       zanvik-decode --archive [DB] --passes | --export OUT.DAT

Decodes telemetry blocks with the viewer's own decoders and writes one record
per block, with the texts exactly as the Status, Navigation, Power and
Temperature windows and the message window show them.

FILE is a log file: it is played from its first block to its last, as the
Playback window would step through it, and is never written to. FILE "-"
is standard input; it, a pipe, a FIFO or a device is read once, block by
block, to its end, giving the same records as the same bytes in a file.
)";

constexpr const char* EXIT_STATUS =
    R"(Exit status: 0 on success, 1 when a file or port cannot be used (or a graph
has no such entry or no samples), 2 on a usage error.
)";

// Lines that follow a section's options.
struct section_note {
    // Has to equal a section name of the option table character for character, or the note is not
    // printed.
    std::string_view heading;
    const char* note;
};
constexpr section_note section_notes[] = {
    {"Graphs (of FILE, as the graph window draws them):",
     "  For example: for f in T*.DAT; do zanvik-decode \"$f\" --graph \"Temp - Pan 1\"\n"
     "  --png \"${f%.DAT}.png\"; done\n"},
};

constexpr std::size_t DESCRIPTION_COLUMN = 22;

// Lays out one option: name and value on the left, help text from column 22 on.
void append_option(std::string& text, const decode_option_row& row) {
    std::string left = std::string("  ") + row.name;
    if (row.value != nullptr) {
        left += std::string(" ") + row.value;
    }
    // At least one space always separates the two parts: a left part of 11 characters is padded to
    // 22, while one of 25 grows to 26 and pushes its description right.
    left.resize(std::max(left.size() + 1, DESCRIPTION_COLUMN), ' ');
    text += left;
    for (const char* c = row.help; *c != '\0'; ++c) {
        text += *c;
        if (*c == '\n') {
            // Indents the continuation line under the description column.
            text.append(DESCRIPTION_COLUMN, ' ');
        }
    }
    text += '\n';
}

// Compares each row only with the last heading, so the rows of a section must stand together in
// the table; a section split in two would be listed twice, each time with all its rows.
std::vector<std::string_view> sections() {
    std::vector<std::string_view> headings;
    for (const decode_option_row& row : decode_option_rows()) {
        if (headings.empty() || headings.back() != row.section) {
            headings.push_back(row.section);
        }
    }
    return headings;
}

}  // namespace

std::string decode_help_text() {
    std::string text = USAGE;
    for (std::string_view heading : sections()) {
        text += '\n';
        text += heading;
        text += '\n';
        for (const decode_option_row& row : decode_option_rows()) {
            if (row.section == heading) {
                append_option(text, row);
            }
        }
        for (const section_note& note : section_notes) {
            if (note.heading == heading) {
                text += note.note;
            }
        }
    }
    return text + '\n' + EXIT_STATUS;
}
