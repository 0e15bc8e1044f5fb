// SPDX-License-Identifier: GPL-3.0-or-later
// One block's record, and the writers that turn records into CSV or JSON Lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "decode_options.h"
#include "records/block_record.h"

// Writes records to a stream as they come; live runs flush each one at once.
class record_writer {
public:
    record_writer(std::FILE* out, output_format format, bool flush_each)
        : out_(out), format_(format), flush_each_(flush_each) {}

    // The CSV header row; nothing for JSON Lines.
    bool begin();
    bool write(const block_record& record);
    // Flushes; false when any write failed.
    bool finish();
    // The errno of the first failed write or flush (0 while none failed),
    // kept because later calls overwrite errno before the message is made.
    int error() const { return error_; }

private:
    void format_csv(const block_record& record);
    void format_json(const block_record& record);
    bool emit();
    void fail();

    std::FILE* out_;
    output_format format_;
    bool flush_each_;
    bool failed_ = false;
    int error_ = 0;
    std::string buffer_;
};

// The CSV column names: "Block", "Type", "CRC", then "Window/Group/Label".
std::vector<std::string> csv_column_names();
