// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_archive_live.h"

#include <cstring>
#include "archive/archive_store.h"
#include "archive/archive_time.h"
#include "archive/archive_trouble.h"
#include "archive/archive_writer.h"

#include "decode_archive.h"
#include "decode_archive_block.h"
#include "decode_report.h"
#include "recording/playback.h"
#include "recording/recording_state.h"

// Passes the blocks of a running session to the archive's writer and reports what becomes of them.
// start() creates the writer only when archiving was asked for, and the other calls do nothing
// without one, so callers need not test active() first. add() captures the record the session has
// just decoded, so it must run before another block is routed; add_unrouted() routes the block
// itself and then calls add(). finish() stops the writer and tells how many blocks were left over.
struct decode_archiving::state {
    std::unique_ptr<archive_writer> writer;
    std::FILE* err = stderr;
    std::string station;
    std::uint64_t reported_changes = 0;
};

decode_archiving::decode_archiving() : state_(std::make_unique<state>()) {}
decode_archiving::~decode_archiving() = default;

bool decode_archiving::active() const {
    return state_->writer != nullptr;
}

void decode_archiving::start(const decode_options& options, std::FILE* err) {
    state_->err = err;
    if (!options.archive) {
        return;
    }
    const std::string location = archive_location_of(options);
    state_->station = archive_station_of(options);
    try {
        // Opened only to find trouble early; the store is closed again at once. The writer is
        // given just the location, and is created even when this fails.
        archive_store::open(location, true);
    } catch (const sql_error& e) {
        report(err, archive_trouble_message(location, e) + "; trying again while the run goes on");
    }
    state_->writer = std::make_unique<archive_writer>(location);
}

void decode_archiving::add_unrouted(const decode_session& session, const std::uint8_t* logged,
                                    std::uint64_t number, const std::string& source_name,
                                    const std::string& station, bool best) {
    if (state_->writer == nullptr) {
        return;
    }
    // The block and its position must be set before show_played_block(), which works from them,
    // and add() then captures the result. This replaces whatever block was on display before.
    std::memcpy(intake.rx_block, logged, DATA_BLOCK_SIZE);
    recording.playback_position = static_cast<std::uint32_t>(number);
    show_played_block();
    add(session, logged, number, source_kind::collector, source_name, station, best);
}

void decode_archiving::add(const decode_session& session, const std::uint8_t* logged,
                           std::uint64_t number, source_kind source, const std::string& source_name,
                           const std::string& station, std::optional<bool> best) {
    if (state_->writer == nullptr) {
        return;
    }
    archived_block block;
    capture_archived_block(session, logged, block);
    block.station = station.empty() ? state_->station : station;
    block.source = source;
    block.source_name = source_name;
    block.source_block = number;
    // The time is that of the call, not one read from the block.
    block.time_ms = archive_now_ms();
    block.best = best;
    state_->writer->add(std::move(block));
    report_changes();
}

void decode_archiving::mark_best(const std::string& source_name, std::uint64_t number) {
    if (state_->writer != nullptr) {
        state_->writer->mark_best(source_kind::collector, source_name, number);
    }
}

void decode_archiving::report_changes() {
    if (state_->writer == nullptr) {
        return;
    }
    const archive_writer_status status = state_->writer->status();
    // The writer counts its changes of state, and only a count not yet reported gives a message.
    // This keeps a lasting failure from being told again with every block.
    if (status.changes == state_->reported_changes) {
        return;
    }
    state_->reported_changes = status.changes;
    if (status.failing) {
        report(state_->err, status.message + "; the blocks wait and archiving goes on when it can");
    } else {
        report(state_->err, "archiving into " + state_->writer->location() + " again");
    }
}

bool decode_archiving::finish() {
    if (state_->writer == nullptr) {
        return true;
    }
    // The last status is kept because the writer is gone after the reset; from then on active() is
    // false and a second finish() returns true.
    const archive_writer_status last = state_->writer->stop();
    state_->writer.reset();
    // Blocks still waiting at the stop are lost as well as those dropped earlier: 3 waiting and 2
    // dropped are reported as 5.
    const std::uint64_t lost = last.waiting + last.dropped;
    if (lost > 0) {
        report(state_->err, std::to_string(lost) +
                                " blocks were not archived; the log holds them, "
                                "to back-fill with --archive later");
        return false;
    }
    return true;
}
