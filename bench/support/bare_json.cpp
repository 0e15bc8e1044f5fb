// SPDX-License-Identifier: GPL-3.0-or-later
#include "bare_json.h"

#include <cstring>
#include <string>
#include <vector>

#include "records/record_fields.h"
#include "records/record_text.h"

namespace {

// Writes one JSON line per 512-byte block of a log file: the 109 field texts for a Q block, eight
// message lines for another block. pieces builds the escaped bytes and the key text before each
// field once, and the put functions then append by moving a pointer through one fixed record
// buffer. The caller must provide the room, and each put function returns the new end, which the
// next one must be given.
struct json_pieces {
    std::string escaped[256];               // each byte as it stands inside a JSON string
    std::vector<std::string> before_field;  // the keys before each field's value
};

const json_pieces& pieces() {
    static const json_pieces made = [] {
        json_pieces p;
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            std::string quoted;
            append_json_string(quoted, std::string_view(&c, 1));
            // append_json_string adds the surrounding quotes; dropping the first and last
            // character leaves the bare escape.
            p.escaped[b] = quoted.substr(1, quoted.size() - 2);
        }
        bool first_window = true;
        for (const record_section& window : record_sections) {
            bool first_field = true;
            for (const value_field& field : window.fields) {
                std::string keys;
                if (first_field) {
                    // The first field of a window also opens that window and closes the one
                    // before. With key K and id 7 the first window starts with "K": {"7": and a
                    // later one with }, "K": {"7": instead.
                    keys = std::string(first_window ? "\"" : "}, \"") + window.key + "\": {\"";
                } else {
                    keys = ", \"";
                }
                keys += std::to_string(field.id) + "\": ";
                p.before_field.push_back(keys);
                first_field = false;
            }
            first_window = false;
        }
        return p;
    }();
    return made;
}

char* put(char* out, const std::string& text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* put_string(char* out, const char* text, int length) {
    const json_pieces& p = pieces();
    *out++ = '"';
    for (int i = 0; i < length; ++i) {
        // The cast keeps bytes from 0x80 up from becoming negative indexes.
        out = put(out, p.escaped[static_cast<unsigned char>(text[i])]);
    }
    *out++ = '"';
    return out;
}

char* put_literal(char* out, const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

// The eight lines of the message window: 64 bytes each, ended by a zero byte.
char* put_lines(char* out, const unsigned char* block) {
    for (int line = 0; line < 8; ++line) {
        const char* from = reinterpret_cast<const char*>(block) + 64 * line;
        const int length = static_cast<int>(strnlen(from, 64));
        if (line > 0) {
            out = put_literal(out, ", ");
        }
        out = put_string(out, from, length);
    }
    return out;
}

char* put_fields(char* out, const bare_housekeeping& texts) {
    const json_pieces& p = pieces();
    for (int slot = 0; slot < BARE_FIELD_COUNT; ++slot) {
        // Keys and texts are matched by position alone, so the section table must keep the slot
        // order.
        out = put(out, p.before_field[slot]);
        const bare_text& field = texts.field(slot);
        out = put_string(out, field.text, field.length);
    }
    return put_literal(out, "}");
}

const char* type_text(unsigned char type) {
    static const char letters[] = "KLMNQY";
    // Static, so the returned text outlives the call; the next matching type overwrites it.
    static char one[2];
    // strchr also finds the terminator, so a type of 0 needs its own test to reach "Cmd".
    if (std::strchr(letters, type) != nullptr && type != 0) {
        one[0] = static_cast<char>(type);
        return one;
    }
    return "Cmd";
}

}  // namespace

bool bare_json_lines(const std::string& path, const number_formats& formats, std::FILE* out) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    bare_housekeeping texts(formats);
    unsigned char block[512];
    static char record[65536];
    unsigned long number = 0;
    while (std::fread(block, 1, sizeof block, in) == sizeof block) {
        ++number;
        // The flag is read before it is cleared: 0xD1 marks a failed block, and the 0x51 left over
        // is the 'Q' that the later tests need.
        const bool failed = (block[0] & 0x80) != 0;
        block[0] &= 0x7F;
        // Even a 20-digit number needs only 47 characters here, so the limit of 64 cuts nothing
        // and the return value is the true length.
        char* end = record + std::snprintf(record, 64, "{\"block\": %lu, \"type\": \"%s\", ",
                                           number, type_text(block[0]));
        end = put_literal(
            end, failed ? "\"crc\": \"Fail\", \"fields\": {" : "\"crc\": \"OK\", \"fields\": {");
        if (block[0] == 'Q') {
            texts.decode(block);
            end = put_fields(end, texts);
            end = put_literal(end, "}, \"lines\": []}\n");
        } else {
            end = put_literal(end, "}, \"lines\": [");
            end = put_lines(end, block);
            end = put_literal(end, "]}\n");
        }
        std::fwrite(record, 1, static_cast<std::size_t>(end - record), out);
    }
    std::fclose(in);
    return true;
}
