// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_record.h"

#include <cerrno>

#include "records/record_fields.h"
#include "records/record_text.h"

// The order must match format_csv(): three fixed columns, then one for each field slot, or values
// would stand under the wrong headings.
std::vector<std::string> csv_column_names() {
    std::vector<std::string> names = {"Block", "Type", "CRC"};
    for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
        names.push_back(field_column_name(slot));
    }
    return names;
}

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
            // A skipped block writes nothing but still returns false after an earlier failure, so
            // the caller hears of it.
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
    for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
        buffer_ += ',';
        // Without decoded fields each slot still gets its empty cell, which keeps the row as wide
        // as the header.
        append_csv_field(buffer_, record.decoded != nullptr ? record.decoded->field(slot).text()
                                                            : std::string_view());
    }
    buffer_ += "\n";
}

void record_writer::format_json(const block_record& record) {
    append_json_record(buffer_, record);
    buffer_ += "\n";
}

void record_writer::fail() {
    if (!failed_) {
        // Only the first failure sets the error. EIO stands in when errno is 0, so error() is
        // never 0 after a failure.
        error_ = errno != 0 ? errno : EIO;
    }
    failed_ = true;
}

bool record_writer::emit() {
    if (failed_) {
        return false;
    }
    // Cleared so that fail() cannot pick up an errno left by some earlier call.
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
    // Without a flush for each record, a full disk may first show here, when the buffered rest is
    // written.
    if (!failed_ && (std::fflush(out_) != 0 || std::ferror(out_) != 0)) {
        fail();
    }
    return !failed_;
}
