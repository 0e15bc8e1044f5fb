// SPDX-License-Identifier: GPL-3.0-or-later
// One routed block as the outside world reads it: its number, the type and
// check texts the control panel shows, and its decoded record (the fields of
// a housekeeping block, the eight lines of a text block). The decode tool
// writes it as CSV or JSON Lines; the publisher sends the same JSON to a
// broker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "records/decoded_record.h"

// The texts are views: a record is valid while its decoded record is
// unchanged (until the next block is routed) and is written at once.
struct block_record {
    std::uint64_t number = 0;  // the block's number in the file, or its arrival count live
    std::string_view type;     // the control panel's "Block" field
    std::string_view crc;      // the control panel's "CRC" field
    bool housekeeping = false;
    const decoded_record* decoded = nullptr;  // null: no fields and no lines
};

// The record of the block routed last, as `decoded` describes it.
block_record record_of(const decoded_record& decoded, std::uint64_t number);

// `{"block": N, "type": T, "crc": C, "fields": {...}, "lines": [...]}`,
// without a line end. Housekeeping blocks: every field of the four windows in
// the order of the field table, no lines; other blocks: no fields, the eight lines.
void append_json_record(std::string& out, const block_record& record);
// The "fields" object of one record section, `{"128": "...", ...}`.
void append_json_window(std::string& out, const block_record& record, record_window window);
