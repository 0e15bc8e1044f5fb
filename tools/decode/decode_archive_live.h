// SPDX-License-Identifier: GPL-3.0-or-later
// --archive with --live or --collect: every block stored as it comes, by
// the archive's writer thread, with its troubles on standard error (once
// each) while reception and logging go on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "archive/archived_block.h"
#include "decode_options.h"
#include "decode_session.h"

class decode_archiving {
public:
    decode_archiving();
    ~decode_archiving();
    decode_archiving(const decode_archiving&) = delete;
    decode_archiving& operator=(const decode_archiving&) = delete;

    // Starts the writer when --archive was given; a database that cannot be
    // used now is told, and tried again while the run goes on.
    void start(const decode_options& options, std::FILE* err);
    bool active() const;
    // The block the session routed last, as logged (`logged`); the station
    // is --station's (or the host's) unless named.
    void add(const decode_session& session, const std::uint8_t* logged, std::uint64_t number,
             source_kind source, const std::string& source_name, const std::string& station = {},
             std::optional<bool> best = std::nullopt);
    // The collector's: a block no session routed yet is routed through it
    // first (as playback shows a block) to be decoded.
    void add_unrouted(const decode_session& session, const std::uint8_t* logged,
                      std::uint64_t number, const std::string& source_name,
                      const std::string& station, bool best);
    // The collector's: its block `number` (as add_unrouted gave it) is the
    // best copy of its block now.
    void mark_best(const std::string& source_name, std::uint64_t number);
    // Tells a changed state of the archive (failing, or working again).
    void report_changes();
    // Stores what waits (a few seconds at most); false when blocks were lost.
    bool finish();

private:
    // The writer and what the run has told of it (decode_archive_live.cpp).
    struct state;
    std::unique_ptr<state> state_;
};
