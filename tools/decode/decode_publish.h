// SPDX-License-Identifier: GPL-3.0-or-later
// Publishing from zanvik-decode: --publish, --station, --credentials and
// --rate, with the viewer's own publishing code. The link's changes go to
// standard error, one line each.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "decode_options.h"
#include "decode_session.h"
#include "station/publish_start.h"

class decode_publishing {
public:
    // Starts the link when --publish was given (before the run's own
    // settings directory is in force: the spool lives in the user's).
    // False with a message when the address, station or credentials are unusable.
    bool start(const decode_options& options, std::FILE* err, std::string& error);
    bool active() const { return link_.link != nullptr; }
    // Publishes every routed block from now on, with the session's record;
    // live runs hear of the link through the loop.
    void attach(const decode_session& session, bool live);
    // After a block of a file: keeps to --rate, holds back while the broker
    // lags, and reports a changed link.
    void after_file_block();
    // Waits for the broker to take everything (a file: as long as it makes
    // progress; live: a few seconds), stops, and reports what stays spooled.
    // False when messages were lost or left waiting.
    bool finish(bool file_mode);

private:
    void report_changes(const link_status& status);

    const decode_options* options_ = nullptr;
    std::FILE* err_ = stderr;
    publishing link_;
    std::uint64_t live_blocks_ = 0;
    std::uint64_t file_blocks_ = 0;
    std::chrono::steady_clock::time_point started_{};
    link_status reported_{};
    bool reported_once_ = false;
};
