// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the rest of the upper half is Latin-1.
constexpr char32_t high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_code_point(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t code_point_of(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return high_controls[byte - 0x80];
    }
    return byte;
}

// The length of the run of bytes from `from` that a JSON string holds as
// they are: printable ASCII other than the quote and the backslash.
std::size_t plain_run(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size()) {
        const auto byte = static_cast<unsigned char>(text[end]);
        if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') {
            break;
        }
        ++end;
    }
    return end - from;
}

void append_json_escaped(std::string& out, unsigned char byte) {
    switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The other control characters, and DEL and the C1 controls
            // that JSON allows raw but that would garble a terminal.
            if (byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
                byte == 0x90 || byte == 0x9D) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x",
                              static_cast<unsigned>(code_point_of(byte)));
                out += escape;
            } else {
                append_code_point(out, code_point_of(byte));
            }
            break;
    }
}

}  // namespace

// ASCII (below 0x80) is the same in UTF-8: runs of it are appended at once.
void append_utf8_from_1252(std::string& out, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) {
            ++end;
        }
        out.append(text, at, end - at);
        if (end < text.size()) {
            append_code_point(out, code_point_of(static_cast<unsigned char>(text[end])));
            ++end;
        }
        at = end;
    }
}

namespace {

// Each byte as it stands in a JSON string: itself, an escape or its UTF-8
// bytes (at most six), made once from append_json_escaped.
struct json_byte {
    std::uint8_t length;
    char text[7];
};

const std::array<json_byte, 256>& json_bytes() {
    static const std::array<json_byte, 256> table = [] {
        std::array<json_byte, 256> made{};
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            std::string text;
            if (plain_run(std::string_view(reinterpret_cast<const char*>(&byte), 1), 0) == 1) {
                text = static_cast<char>(byte);
            } else {
                append_json_escaped(text, byte);
            }
            made[byte].length = static_cast<std::uint8_t>(text.size());
            std::memcpy(made[byte].text, text.data(), text.size());
        }
        return made;
    }();
    return table;
}

}  // namespace

char* put_json_string(char* out, std::string_view text) {
    const std::array<json_byte, 256>& bytes = json_bytes();
    *out++ = '"';
    for (const char c : text) {
        const json_byte& byte = bytes[static_cast<unsigned char>(c)];
        if (byte.length == 1) {
            *out++ = byte.text[0];
        } else {
            std::memcpy(out, byte.text, byte.length);
            out += byte.length;
        }
    }
    *out++ = '"';
    return out;
}

namespace {

constexpr std::uint64_t every_byte(std::uint8_t b) {
    return 0x0101010101010101ull * b;
}

// True when a byte of w is below n (n <= 128), above n (n <= 127) or n.
constexpr bool has_below(std::uint64_t w, std::uint8_t n) {
    return ((w - every_byte(n)) & ~w & every_byte(0x80)) != 0;
}
constexpr bool has_above(std::uint64_t w, std::uint8_t n) {
    return (((w + every_byte(static_cast<std::uint8_t>(127 - n))) | w) & every_byte(0x80)) != 0;
}
constexpr bool has_byte(std::uint64_t w, std::uint8_t n) {
    return has_below(w ^ every_byte(n), 1);
}

// The word's bytes from `length` on (in memory order) made spaces.
std::uint64_t spaced_after(std::uint64_t w, std::size_t length) {
    if (length >= sizeof w) {
        return w;
    }
    const std::uint64_t kept = std::endian::native == std::endian::little
                                   ? (std::uint64_t{1} << (8 * length)) - 1
                                   : ~(~std::uint64_t{0} >> (8 * length));
    return (w & kept) | (every_byte(' ') & ~kept);
}

}  // namespace

char* put_json_short_string(char* out, const char* text, std::size_t length) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    const std::uint64_t w = spaced_after(word, length);
    if (length > JSON_SHORT_TEXT || has_below(w, 0x20) || has_above(w, 0x7E) || has_byte(w, '"') ||
        has_byte(w, '\\')) {
        return put_json_string(out, {text, length});
    }
    *out++ = '"';
    std::memcpy(out, &word, sizeof word);
    out += length;
    *out++ = '"';
    return out;
}

void append_json_string(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.resize(start + json_string_bound(text.size()));
    char* end = put_json_string(out.data() + start, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_csv_field(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        append_utf8_from_1252(out, text);
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') {
            out += '"';
        }
        append_utf8_from_1252(out, std::string_view(&c, 1));
    }
    out += '"';
}

void append_json_utf8_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\' || byte < 0x20 || byte == 0x7F) {
            append_json_escaped(out, byte);
        } else {
            out += c;
        }
    }
    out += '"';
}
