// SPDX-License-Identifier: GPL-3.0-or-later
// A station's decoded record, made again from its archived blocks as
// playback makes it: each block routed in turn through the same decode pass
// (displays/decode_pass.h) into a record of its own, so the texts are
// exactly those of zanvik-decode's record of the same block.
//
// Some fields carry over from block to block (B Tx, L Tx, Mode), so a
// record depends on the blocks before it. The server replays a station's
// record from the start of its pass: the first block after a gap of more
// than PASS_GAP_MS (or the station's first block) starts from the start-up
// record, as playback of that pass's .DAT does. Every reader of the server
// (latest, events, catch-up, CSV) uses this one rule, so the same block
// always reads the same whichever replica or request made it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/decoded_record.h"

struct station_replay {
    decoded_record record;
    // The message window's lines of the station's last text block, Windows-1252.
    std::array<std::string, RECORD_LINE_COUNT> message{};
    std::int64_t last_time_ms = 0;
    bool started = false;

    // Routes one block (512 bytes as logged, bit 7 of byte 0 set on a
    // failed CRC) received at `time_ms`; a pass gap first resets the record.
    void route(const std::uint8_t* bytes, std::int64_t time_ms);
    // The start-up record, as before a pass's first block.
    void reset();
};

// True when a block at `time_ms` starts a new pass after one at `last_ms`.
bool starts_new_pass(std::int64_t last_ms, std::int64_t time_ms);

// The dashboard's record of one block (REC in the API): {"station", "block"
// (its archive row), "number" (its number in its log, or arrival count),
// "time", "type", "crc", "fields" {column name: text} (the four windows'
// fields by their CSV column names, as /api/layout names them), "message"
// [8 lines]}.
std::string record_json(const std::string& station, std::int64_t block, std::uint64_t number,
                        std::int64_t time_ms, const station_replay& replay);
