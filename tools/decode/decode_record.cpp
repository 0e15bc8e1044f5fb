#include "decode_record.h"

#include <cerrno>

#include "decode_fields.h"
#include "decode_text.h"

std::vector<std::string> csv_column_names() {
    std::vector<std::string> names = {"Block", "Type", "CRC"};
    for (const housekeeping_window& window : housekeeping_windows()) {
        for (const value_field& field : window.fields) {
            names.push_back(std::string(window.caption) + "/" + field.name);
        }
    }
    return names;
}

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

}  // namespace

bool record_writer::begin() {
    if (format_ != output_format::csv) {
        return true;
    }
    buffer_.clear();
    bool first = true;
    for (const std::string& name : csv_column_names()) {
        if (!first) {
            buffer_ += ',';
        }
        first = false;
        append_csv_field(buffer_, name);
    }
    buffer_ += "\n";
    return emit();
}

bool record_writer::write(const block_record& record) {
    buffer_.clear();
    if (format_ == output_format::csv) {
        // Text blocks have no columns: CSV is the housekeeping table alone.
        if (!record.housekeeping) {
            return !failed_;
        }
        format_csv(record);
    } else {
        format_json(record);
    }
    return emit();
}

void record_writer::format_csv(const block_record& record) {
    buffer_ += std::to_string(record.number);
    buffer_ += ',';
    append_csv_field(buffer_, record.type);
    buffer_ += ',';
    append_csv_field(buffer_, record.crc);
    for (const std::string_view text : record.fields) {
        buffer_ += ',';
        append_csv_field(buffer_, text);
    }
    buffer_ += "\n";
}

void record_writer::format_json(const block_record& record) {
    buffer_ += "{\"block\": ";
    buffer_ += std::to_string(record.number);
    buffer_ += ", \"type\": ";
    append_json_string(buffer_, record.type);
    buffer_ += ", \"crc\": ";
    append_json_string(buffer_, record.crc);
    buffer_ += ", \"fields\": {";
    if (record.housekeeping) {
        const std::vector<std::string>& keys = json_field_keys();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            buffer_ += keys[i];
            append_json_string(buffer_, i < record.fields.size() ? record.fields[i] : "");
        }
        buffer_ += '}';
    }
    buffer_ += "}, \"lines\": [";
    bool first_line = true;
    for (const std::string_view line : record.lines) {
        if (!first_line) {
            buffer_ += ", ";
        }
        first_line = false;
        append_json_string(buffer_, line);
    }
    buffer_ += "]}\n";
}

void record_writer::fail() {
    if (!failed_) {
        error_ = errno != 0 ? errno : EIO;
    }
    failed_ = true;
}

bool record_writer::emit() {
    if (failed_) {
        return false;
    }
    errno = 0;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
        fail();
    } else if (flush_each_ && std::fflush(out_) != 0) {
        fail();
    }
    return !failed_;
}

bool record_writer::finish() {
    errno = 0;
    if (!failed_ && (std::fflush(out_) != 0 || std::ferror(out_) != 0)) {
        fail();
    }
    return !failed_;
}
