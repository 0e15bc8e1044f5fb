#include "records/block_record.h"

#include "records/record_fields.h"
#include "records/record_text.h"

namespace {

// What goes before each field's value in a JSON record, in field table
// order: the window's key and brace for a window's first field (closing the
// window before), then the field's control id. Made once.
const std::vector<std::string>& json_field_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> made;
        bool first_window = true;
        for (const housekeeping_window& window : housekeeping_windows()) {
            bool first_field = true;
            for (const value_field& field : window.fields) {
                std::string key;
                if (first_field) {
                    key = std::string(first_window ? "\"" : "}, \"") + window.key + "\": {\"";
                } else {
                    key = ", \"";
                }
                made.push_back(key + std::to_string(field.id) + "\": ");
                first_field = false;
            }
            first_window = false;
        }
        return made;
    }();
    return keys;
}

std::size_t first_field_of(std::size_t window_index) {
    std::size_t first = 0;
    for (std::size_t i = 0; i < window_index; ++i) {
        first += housekeeping_windows()[i].fields.size();
    }
    return first;
}

void append_window_fields(std::string& out, const block_record& record,
                          const housekeeping_window& window, std::size_t next) {
    out += '{';
    bool first_field = true;
    for (const value_field& field : window.fields) {
        out += first_field ? "\"" : ", \"";
        first_field = false;
        out += std::to_string(field.id);
        out += "\": ";
        append_json_string(out, next < record.fields.size() ? record.fields[next] : "");
        ++next;
    }
    out += '}';
}

}  // namespace

void append_json_window(std::string& out, const block_record& record, std::size_t window_index) {
    append_window_fields(out, record, housekeeping_windows()[window_index],
                         first_field_of(window_index));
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
        const std::vector<std::string>& keys = json_field_keys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            out += keys[i];
            append_json_string(out, i < record.fields.size() ? record.fields[i] : "");
        }
        out += '}';
    }
    out += "}, \"lines\": [";
    bool first_line = true;
    for (const std::string_view line : record.lines) {
        if (!first_line) {
            out += ", ";
        }
        first_line = false;
        append_json_string(out, line);
    }
    out += "]}";
}
