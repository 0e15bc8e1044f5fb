// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/block_record.h"

#include <array>
#include <charconv>
#include <cstring>

#include "records/record_text.h"

namespace {

// What goes before each field's value in a JSON record, in slot order: the
// window's key and brace for a section's first field (closing the section
// before), then the field's control id. Made once.
const std::array<std::string, RECORD_FIELD_COUNT>& json_field_keys() {
    static const std::array<std::string, RECORD_FIELD_COUNT> keys = [] {
        std::array<std::string, RECORD_FIELD_COUNT> made;
        for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
            const field_descriptor& field = record_fields[slot];
            const bool first_field = slot == first_slot_of(field.section->window);
            std::string key;
            if (first_field) {
                key = std::string(slot == 0 ? "\"" : "}, \"") + field.section->key + "\": {\"";
            } else {
                key = ", \"";
            }
            made[slot] = key + std::to_string(field.field->id) + "\": ";
        }
        return made;
    }();
    return keys;
}

std::string_view field_text(const block_record& record, std::size_t slot) {
    return record.decoded != nullptr ? record.decoded->field(slot).text() : std::string_view();
}

}  // namespace

block_record record_of(const decoded_record& decoded, std::uint64_t number) {
    block_record record;
    record.number = number;
    record.type = decoded.type();
    record.crc = decoded.crc();
    record.housekeeping = decoded.housekeeping();
    record.decoded = &decoded;
    return record;
}

void append_json_window(std::string& out, const block_record& record, record_window window) {
    const record_section& section = section_of(window);
    std::size_t slot = first_slot_of(window);
    out += '{';
    bool first_field = true;
    for (const value_field& field : section.fields) {
        out += first_field ? "\"" : ", \"";
        first_field = false;
        out += std::to_string(field.id);
        out += "\": ";
        append_json_string(out, field_text(record, slot++));
    }
    out += '}';
}

namespace {

char* put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The most a record's JSON can take: every text escaped at its longest.
std::size_t json_bound(const block_record& record, std::string_view number) {
    std::size_t bound = 64 + number.size() + json_string_bound(record.type.size()) +
                        json_string_bound(record.crc.size());
    if (record.housekeeping) {
        for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
            bound +=
                json_field_keys()[slot].size() + json_string_bound(field_text(record, slot).size());
        }
        bound += JSON_SHORT_TEXT;  // put_json_short_string's word past a text
    } else if (record.decoded != nullptr) {
        bound += RECORD_LINE_COUNT * (2 + json_string_bound(RECORD_LINE_LENGTH));
    }
    return bound;
}

}  // namespace

// Written straight into the string's room, grown once: a record is some
// hundred texts, and appending each piece would cost more than making it.
void append_json_record(std::string& out, const block_record& record) {
    char number[24];
    const std::string_view number_text(
        number, static_cast<std::size_t>(
                    std::to_chars(number, number + sizeof number, record.number).ptr - number));
    const std::size_t start = out.size();
    out.resize(start + json_bound(record, number_text));
    char* at = out.data() + start;
    at = put(at, "{\"block\": ");
    at = put(at, number_text);
    at = put(at, ", \"type\": ");
    at = put_json_string(at, record.type);
    at = put(at, ", \"crc\": ");
    at = put_json_string(at, record.crc);
    at = put(at, ", \"fields\": {");
    if (record.housekeeping) {
        const auto& keys = json_field_keys();
        for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
            at = put(at, keys[slot]);
            if (record.decoded != nullptr) {
                // A field's text stands in a buffer of FIELD_TEXT_CAPACITY bytes.
                static_assert(FIELD_TEXT_CAPACITY >= JSON_SHORT_TEXT);
                const std::string_view text = record.decoded->field(slot).text();
                at = put_json_short_string(at, text.data(), text.size());
            } else {
                at = put_json_string(at, {});
            }
        }
        *at++ = '}';
    }
    at = put(at, "}, \"lines\": [");
    if (!record.housekeeping && record.decoded != nullptr) {
        for (int line = 0; line < RECORD_LINE_COUNT; ++line) {
            if (line != 0) {
                at = put(at, ", ");
            }
            at = put_json_string(at, record.decoded->line(line));
        }
    }
    at = put(at, "]}");
    out.resize(static_cast<std::size_t>(at - out.data()));
}
