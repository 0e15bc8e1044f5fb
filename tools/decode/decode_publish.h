// SPDX-License-Identifier: GPL-3.0-or-later
// Publishing from zanvik-decode: --publish, --station, --credentials and
// --rate, with the viewer's own publishing code. The link's changes go to
// standard error, one line each.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "decode_options.h"
#include "decode_session.h"

class decode_publishing {
public:
    decode_publishing();
    ~decode_publishing();
    decode_publishing(const decode_publishing&) = delete;
    decode_publishing& operator=(const decode_publishing&) = delete;

    // Starts the link when --publish was given (before the run's own
    // settings directory is in force: the spool lives in the user's).
    // False with a message when the address, station or credentials are unusable.
    bool start(const decode_options& options, std::FILE* err, std::string& error);
    bool active() const;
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
    // The link and what the run has told of it (decode_publish.cpp).
    struct state;
    std::unique_ptr<state> state_;
};
