// SPDX-License-Identifier: GPL-3.0-or-later
// One block as the archive takes it: the bytes as logged, where and when it
// was received, and what the decode pass made of it.
//
// The decoded part is the archive's own small view of the record: per
// housekeeping field (in the order of the field table, records/
// record_fields.h) its raw bytes and its engineering value; for a text
// block its lines. record_adapter.h fills it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/block.h"

enum class source_kind { live, file, collector };

// "live", "file", "collector": as stored in the source table.
const char* source_kind_name(source_kind kind);

struct archived_field {
    std::vector<std::uint8_t> raw;  // the block bytes the value comes from (may be empty)
    double value = 0.0;             // NaN when the field shows no number
};

// What storing a block works out from it before the database is asked:
// worked out ahead by archive_store::prepare (a back-fill does it on the
// thread that reads the log), else by the store itself.
struct archived_work {
    bool ready = false;
    std::int64_t digest = 0;            // block_digest of the bytes
    std::vector<std::uint8_t> values;   // housekeeping: the field values (field_values.h)
    std::vector<double> series_values;  // a good housekeeping block: per summary series
    std::string text;                   // a text block: its lines, one text
    std::int64_t text_digest = 0;       // of `text`
};

struct archived_block {
    std::array<std::uint8_t, DATA_BLOCK_SIZE>
        bytes{};  // as logged: bit 7 of byte 0 set on a failed CRC
    std::string station;
    source_kind source = source_kind::file;
    std::string source_name;         // the log file, the live port, the collector's broker
    std::uint64_t source_block = 0;  // its number in the log (from 1), its arrival count live
    std::int64_t time_ms = 0;        // UTC, milliseconds since 1970
    bool time_derived = false;       // false: the time a housekeeping block carries
    // The collector's merge decides which copy is the best; unset, the
    // archive decides itself (a good CRC over a failed one, the first over
    // later equal ones).
    std::optional<bool> best;
    std::vector<archived_field> fields;  // housekeeping blocks
    std::vector<std::string> lines;      // text blocks: the message window's lines (UTF-8)
    archived_work work;                  // worked out ahead, when ready

    char type() const { return static_cast<char>(bytes[0] & ~BAD_CRC_FLAG); }
    bool crc_ok() const { return (bytes[0] & BAD_CRC_FLAG) == 0; }
};
