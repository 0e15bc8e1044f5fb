// SPDX-License-Identifier: GPL-3.0-or-later
// Window texts for the outside world: the windows hold bytes in
// Windows-1252; records carry UTF-8, escaped for JSON or quoted for CSV.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Each byte as its Windows-1252 character in UTF-8. The five bytes that
// Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the
// control characters of the same number, so no byte is lost.
void append_utf8_from_1252(std::string& out, std::string_view text);
// A JSON string, quotes included.
void append_json_string(std::string& out, std::string_view text);
// The same written at out, which has room for json_string_bound(text.size())
// bytes; returns the end of what was written.
char* put_json_string(char* out, std::string_view text);
constexpr std::size_t json_string_bound(std::size_t length) {
    return 2 + 6 * length;
}
// put_json_string of a short text, at most JSON_SHORT_TEXT bytes long, read
// from a buffer that holds at least JSON_SHORT_TEXT bytes (a decoded
// field's): text of plain ASCII is checked and copied a word at a time. out
// has room for json_string_bound(length) + JSON_SHORT_TEXT bytes.
inline constexpr std::size_t JSON_SHORT_TEXT = 8;
char* put_json_short_string(char* out, const char* text, std::size_t length);
// A JSON string of text that is UTF-8 already (a station name), quotes
// included: only the quote, the backslash and control characters are escaped.
void append_json_utf8_string(std::string& out, std::string_view text);
// A CSV field: quoted (quotes doubled) when it holds a comma, a quote or a
// line break, else as it is.
void append_csv_field(std::string& out, std::string_view text);
