#include "records/block_record.h"

#include <array>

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

void append_json_record(std::string& out, const block_record& record) {
    out += "{\"block\": ";
    out += std::to_string(record.number);
    out += ", \"type\": ";
    append_json_string(out, record.type);
    out += ", \"crc\": ";
    append_json_string(out, record.crc);
    out += ", \"fields\": {";
    if (record.housekeeping) {
        const auto& keys = json_field_keys();
        for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
            out += keys[slot];
            append_json_string(out, field_text(record, slot));
        }
        out += '}';
    }
    out += "}, \"lines\": [";
    if (!record.housekeeping && record.decoded != nullptr) {
        for (int line = 0; line < RECORD_LINE_COUNT; ++line) {
            if (line != 0) {
                out += ", ";
            }
            append_json_string(out, record.decoded->line(line));
        }
    }
    out += "]}";
}
