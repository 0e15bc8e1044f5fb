// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_file.h"

#include <csignal>
#include <cstring>
#include <string>

#include "common/block.h"
#include "decode_input.h"
#include "decode_publish.h"
#include "decode_record.h"
#include "decode_report.h"
#include "decode_session.h"
#include "recording/playback.h"
#include "recording/recording_state.h"

namespace {

// A reader of the output that goes away (`zanvik-decode T.DAT | head`) is a
// write error like any other: the run ends in order and removes its settings
// directory instead of dying of SIGPIPE.
class sigpipe_ignored {
public:
    sigpipe_ignored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~sigpipe_ignored() { ::sigaction(SIGPIPE, &previous_, nullptr); }
    sigpipe_ignored(const sigpipe_ignored&) = delete;
    sigpipe_ignored& operator=(const sigpipe_ignored&) = delete;

private:
    struct sigaction previous_ {};
};

// What reading the input came to, beyond the records written.
struct read_outcome {
    std::uint64_t partial = 0;  // bytes of a trailing partial block
    int error = 0;              // errno of a failed read
};

// Steps through the file as "Next" does until the position stops moving;
// every step that moves it has shown and routed one block.
bool play_all(const decode_session& session, record_writer& writer, decode_publishing& publishing) {
    block_record record;
    std::uint32_t shown = 0;
    while (recording.playback_position != shown) {
        shown = recording.playback_position;
        capture_record(session, record);
        record.number = shown;
        if (!writer.write(record)) {
            return false;
        }
        publishing.after_file_block();
        playback_next();
    }
    return true;
}

// Reads the input block after block, each into rx_block as a playback step
// reads it, and shows what the filters admit exactly as that step does; the
// number is the block's place in the input, as in a file.
bool play_stream(const decode_session& session, record_writer& writer, const decode_input& input,
                 read_outcome& outcome, decode_publishing& publishing) {
    block_record record;
    for (std::uint64_t number = 1;; ++number) {
        const long got = read_fully(input.fd, intake.rx_block, DATA_BLOCK_SIZE);
        if (got < 0) {
            outcome.error = errno;
            return true;
        }
        if (got < static_cast<long>(DATA_BLOCK_SIZE)) {
            outcome.partial = static_cast<std::uint64_t>(got);
            return true;
        }
        recording.playback_position = static_cast<std::uint32_t>(number);
        if (!show_played_block()) {
            continue;
        }
        capture_record(session, record);
        record.number = number;
        if (!writer.write(record)) {
            return false;
        }
        publishing.after_file_block();
    }
}

bool start_file_session(decode_session& session, const decode_options& options, std::FILE* err) {
    std::string error;
    session_setup setup;
    setup.events = options.events;
    if (!start_session(session, setup, error)) {
        report(err, "cannot start the decoders: " + error);
        return false;
    }
    recording.filter_flags = options.filter_flags;
    return true;
}

// A regular file is played back from its path; the playback file opened
// read-only shows its first admitted block at once.
bool play_file(const decode_session& session, record_writer& writer, const std::string& path,
               std::FILE* err, bool& opened, decode_publishing& publishing) {
    opened = open_playback_file(path);
    if (!opened) {
        report(err, "cannot open " + path + ": Unable to open the playback file.");
        return true;
    }
    return play_all(session, writer, publishing);
}

}  // namespace

int decode_file(const decode_options& options, std::FILE* out, std::FILE* err) {
    decode_input input;
    std::string error;
    if (!open_decode_input(options.input_file, input, error)) {
        report(err, error);
        return 1;
    }
    if (input.regular) {
        close_decode_input(input);  // playback opens it read-only by its path
    }
    const sigpipe_ignored quiet_pipe;
    // The link starts before the run's own settings directory is in force:
    // its spool lives in the user's.
    decode_publishing publishing;
    if (!publishing.start(options, err, error)) {
        close_decode_input(input);
        report(err, error);
        return 1;
    }
    decode_session session;
    if (!start_file_session(session, options, err)) {
        close_decode_input(input);
        return 1;
    }
    publishing.attach(session, false);
    record_writer writer(out, options.format, false);
    bool written = writer.begin();
    read_outcome outcome;
    bool opened = true;
    if (input.regular) {
        outcome.partial = input.size % DATA_BLOCK_SIZE;
        written =
            written && play_file(session, writer, options.input_file, err, opened, publishing);
    } else {
        written = written && play_stream(session, writer, input, outcome, publishing);
    }
    const bool published = publishing.finish(true);
    end_session(session);
    close_decode_input(input);
    if (!opened) {
        return 1;
    }
    written = writer.finish() && written;
    if (!written && reader_went_away(writer.error())) {
        return published ? 0 : 1;
    }
    if (!written) {
        report(err, std::string("cannot write the output: ") + std::strerror(writer.error()));
        return 1;
    }
    if (outcome.error != 0) {
        report(err, "cannot read " + input.name + ": " + std::strerror(outcome.error));
        return 1;
    }
    if (outcome.partial != 0) {
        report(err, input.name + ": trailing partial block of " + std::to_string(outcome.partial) +
                        " bytes not decoded");
    }
    return published ? 0 : 1;
}
