// SPDX-License-Identifier: GPL-3.0-or-later
// A profile file as a list of lines, each kept with its own line end, so a
// write changes exactly one line (or inserts one or two) and every other byte
// of the file stays as it was: comments, lines we cannot parse, CRLF ends, a
// missing final newline, NUL bytes. Only the first of several sections with the
// same name counts, and within it the first of several equal keys.
#include <cctype>

#include "profile_internal.h"

namespace {

// A newline is not in the set because split_lines has already cut it off. A carriage return can
// still be in a text: "a\r\r\n" loses only its last one to the line end, and the other is trimmed
// here.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

// Two indexes close in from both ends, and blanks inside the text stay. For a text of blanks only,
// begin reaches end and the result is empty.
std::string trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin])) {
        ++begin;
    }
    while (end > begin && is_blank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

namespace {

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, which a plain char above
        // 127 may be, so both bytes go through unsigned char.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) {
            return false;
        }
    }
    return true;
}

// "[name]" gives "name"; anything else is no section header.
std::optional<std::string> section_name(const std::string& text) {
    const std::string line = trim(text);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    // The first ']' ends the name and the rest of the line is ignored: "[Ports] x" gives "Ports".
    // The front is '[', so close is at least 1 and close - 1 cannot wrap. "[]" is a header with an
    // empty name.
    const std::size_t close = line.find(']');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    return trim(line.substr(1, close - 1));
}

// Picks the end for new lines: that of the preferred line, else the first one found in the file,
// else "\n". A negative preferred means there is no such line.
std::string line_end_style(const std::vector<ini_line>& lines, int preferred) {
    if (preferred >= 0 && !lines[preferred].ending.empty()) {
        return lines[preferred].ending;
    }
    for (const ini_line& line : lines) {
        if (!line.ending.empty()) {
            return line.ending;
        }
    }
    return "\n";
}

}  // namespace

// Only '\n' splits, and a '\r' just before it moves into the ending. "a\r\nb" gives {"a", "\r\n"}
// and {"b", ""}; the empty ending records that the final newline is missing. No empty line is
// added after a closing newline, so join_lines gives back the same bytes.
std::vector<ini_line> split_lines(const std::string& bytes) {
    std::vector<ini_line> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t newline = bytes.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({bytes.substr(start), ""});
            break;
        }
        std::string text = bytes.substr(start, newline - start);
        std::string ending = "\n";
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
            ending = "\r\n";
        }
        lines.push_back({std::move(text), std::move(ending)});
        start = newline + 1;
    }
    return lines;
}

std::string join_lines(const std::vector<ini_line>& lines) {
    std::string bytes;
    for (const ini_line& line : lines) {
        bytes += line.text;
        bytes += line.ending;
    }
    return bytes;
}

// Splits at the first '=', so a value may hold more of them: "a = b=c" gives "a" and "b=c". When
// it returns false, key and value are left untouched.
bool key_and_value(const std::string& text, std::string& key, std::string& value) {
    const std::string line = trim(text);
    if (line.empty() || line.front() == ';') {
        return false;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    key = trim(line.substr(0, equals));
    value = trim(line.substr(equals + 1));
    return true;
}

// Negative indexes mean "not found", and section_end is one past the section's last line. For
// "[a]", "x=1", "[b]", looking up x in a gives section 0, key 1, section_end 2. The scan goes on
// after the key is found, since section_end is still needed.
ini_location locate(const std::vector<ini_line>& lines, const std::string& section,
                    const std::string& key) {
    ini_location where;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::optional<std::string> name = section_name(lines[i].text);
        if (name) {
            // Any header closes the section, even one with the same name, which is why a later
            // duplicate is never reached.
            if (where.section >= 0) {
                where.section_end = i;
                return where;
            }
            if (equal_ignoring_case(*name, trim(section))) {
                where.section = i;
            }
            continue;
        }
        std::string line_key;
        std::string line_value;
        if (where.section >= 0 && where.key < 0 &&
            key_and_value(lines[i].text, line_key, line_value) &&
            equal_ignoring_case(line_key, trim(key))) {
            where.key = i;
        }
    }
    // No header followed, so the section runs to the end of the file.
    if (where.section >= 0) {
        where.section_end = static_cast<int>(lines.size());
    }
    return where;
}

void set_key(std::vector<ini_line>& lines, const std::string& section, const std::string& key,
             const std::string& value) {
    const ini_location where = locate(lines, section, key);
    if (where.key >= 0) {
        std::string file_key;
        std::string old_value;
        key_and_value(lines[where.key].text, file_key, old_value);
        // The key keeps the file's spelling, but blanks around it and the old value go: " Port =
        // 3" set to 4 becomes "Port=4". The line's ending is not touched.
        lines[where.key].text = file_key + "=" + value;
        return;
    }
    const std::string ending = line_end_style(lines, where.section);
    if (where.section >= 0) {
        // After the section's last non-blank line, so blank separators stay in place.
        int at = where.section + 1;
        // For "[a]", "x=1", "", "[b]" this leaves at = 2, ahead of the blank line. In a section
        // with no filled lines it stays right below the header.
        for (int i = where.section + 1; i < where.section_end; ++i) {
            if (!trim(lines[i].text).empty()) {
                at = i + 1;
            }
        }
        // Happens when the file stops here without a newline; without an ending, the new line
        // would run on from this one.
        if (lines[at - 1].ending.empty()) {
            lines[at - 1].ending = ending;
        }
        lines.insert(lines.begin() + at, ini_line{trim(key) + "=" + value, ending});
        return;
    }
    if (!lines.empty()) {
        if (lines.back().ending.empty()) {
            lines.back().ending = ending;
        }
        // One blank line separates the new section from what precedes it, unless the file already
        // ends in one. An empty file gets no leading blank line.
        if (!trim(lines.back().text).empty()) {
            lines.push_back({"", ending});
        }
    }
    lines.push_back({"[" + trim(section) + "]", ending});
    lines.push_back({trim(key) + "=" + value, ending});
}
