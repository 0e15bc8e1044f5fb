// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/station_replay.h"

#include <cstring>

#include "archive/archive_passes.h"
#include "archive/archive_time.h"
#include "common/block.h"
#include "common/block_types.h"
#include "displays/decode_pass.h"
#include "records/record_text.h"
#include "serve/serve_json.h"

// Rebuilds a station's decoded record by routing its stored blocks one after another, and writes
// the result as JSON. The record, the message lines and the last block's time carry over from
// block to block, so blocks must be routed in row order. A jump of more than PASS_GAP_MS, forward
// or back, counts as a new pass and clears what was gathered.
bool starts_new_pass(std::int64_t last_ms, std::int64_t time_ms) {
    const std::int64_t gap = time_ms - last_ms;
    return gap > PASS_GAP_MS || gap < -PASS_GAP_MS;
}

// last_time_ms may stay as it is: while started is false it is not compared, and route() sets it
// again at once.
void station_replay::reset() {
    record = decoded_record{};
    message = {};
    started = false;
}

// The router's steps (intake/router.cpp) for a played block
// (recording/playback.cpp): the check text, the type text, the message
// block, the decode of a housekeeping block from the main frame.
void station_replay::route(const std::uint8_t* bytes, std::int64_t time_ms) {
    // started keeps the first block from being compared with a time that no block has set.
    if (started && starts_new_pass(last_time_ms, time_ms)) {
        reset();
    }
    started = true;
    last_time_ms = time_ms;
    std::uint8_t block[DATA_BLOCK_SIZE];
    // A copy, because the flag is cleared in it below; `bytes` must hold at least DATA_BLOCK_SIZE
    // bytes.
    std::memcpy(block, bytes, DATA_BLOCK_SIZE);
    // Asked before the next line clears the flag in the first byte; the type tests after that see
    // the byte without it.
    const bool failed = block_failed(block);
    block[0] &= static_cast<std::uint8_t>(~BAD_CRC_FLAG);
    const char letter = static_cast<char>(block[0] & 0x7F);
    record.set_type(is_type_letter(block[0]) ? std::string_view(&letter, 1) : "Cmd");
    record.crc_text = failed ? "Fail" : "OK";
    prime_record(record);
    record.set_routed(block);
    const block_type* type = find_block_type(block[0]);
    // Other blocks leave the message alone, so it is repeated with each later record until a new
    // message or a new pass.
    if (type != nullptr && type->message_type != 0) {
        for (int line = 0; line < RECORD_LINE_COUNT; ++line) {
            message[static_cast<std::size_t>(line)] = record.line(line);
        }
    }
    if (block[0] == HOUSEKEEPING_TYPE) {
        decode_housekeeping_block(record, block, MAIN_FRAME_BASE);
    }
}

// Block, number and time come from the caller, but type, check, fields and message from the
// replay, so the replay must have routed this very block last.
std::string record_json(const std::string& station, std::int64_t block, std::uint64_t number,
                        std::int64_t time_ms, const station_replay& replay) {
    std::string out = "{\"station\":";
    append_json_utf8_string(out, station);
    out += ",\"block\":" + std::to_string(block);
    out += ",\"number\":" + std::to_string(number);
    out += ",\"time\":";
    append_json_utf8_string(out, iso_time(time_ms));
    out += ",\"type\":";
    append_json_string(out, replay.record.type());
    out += ",\"crc\":";
    append_json_string(out, replay.record.crc());
    out += ",\"fields\":{";
    // Each slot is written whether or not a block has filled it, so clients find the same keys in
    // each record.
    for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
        if (slot != 0) {
            out += ',';
        }
        append_json_string(out, field_column_name(slot));
        out += ':';
        append_json_string(out, replay.record.field(slot).text());
    }
    out += "},\"message\":[";
    for (std::size_t line = 0; line < replay.message.size(); ++line) {
        if (line != 0) {
            out += ',';
        }
        append_json_string(out, replay.message[line]);
    }
    out += "]}";
    return out;
}
