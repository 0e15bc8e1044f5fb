#include "records/block_record.h"

#include "records/record_fields.h"
#include "records/record_text.h"

namespace {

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
        std::size_t next = 0;
        bool first_window = true;
        for (const housekeeping_window& window : housekeeping_windows()) {
            out += first_window ? "\"" : ", \"";
            first_window = false;
            out += window.key;
            out += "\": ";
            append_window_fields(out, record, window, next);
            next += window.fields.size();
        }
    }
    out += "}, \"lines\": [";
    bool first_line = true;
    for (const std::string& line : record.lines) {
        if (!first_line) {
            out += ", ";
        }
        first_line = false;
        append_json_string(out, line);
    }
    out += "]}";
}
