// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_file.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>

#include "common/block.h"
#include "decode_input.h"
#include "decode_publish.h"
#include "decode_record.h"
#include "decode_report.h"
#include "decode_session.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "shell/main_window.h"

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
// every step that moves it has shown and routed one block. `shown` is the
// block written last (0 before the first).
bool play_all(const decode_session& session, record_writer& writer, decode_publishing& publishing,
              std::uint32_t& shown) {
    block_record record;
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

// The application's messages since the last look (a file that got
// shorter, a block that could not be read), on standard error, named by the
// file: one line each, a second line's reason in brackets.
void report_boxes(const decode_session& session, const std::string& name, std::FILE* err) {
    for (const recorded_message_box& box : session.host->message_boxes) {
        const std::size_t line_end = box.text.find('\n');
        report(
            err,
            name + ": " + box.text.substr(0, line_end) +
                (line_end == std::string::npos ? "" : " (" + box.text.substr(line_end + 1) + ")"));
    }
    session.host->message_boxes.clear();
}

// After the end of the file: the loop runs on the real clock, and the
// Playback window's timer takes the file's length again each second; each
// block appended is decoded as it comes. A file cut short is reported, and
// followed on from its new end. SIGINT or SIGTERM (caught by the caller)
// ends it in the loop, with everything read written.
bool follow_file(const decode_session& session, record_writer& writer,
                 decode_publishing& publishing, const std::string& name, std::FILE* err,
                 std::uint32_t& shown) {
    session.host->use_real_clock(true);
    bool written = true;
    message msg;
    while (written && get_message(msg)) {
        handle_loop_message(msg);
        report_boxes(session, name, err);
        // Cut short: what is on show now lies within the file again.
        shown = std::min(shown, recording.playback_position);
        playback_next();
        written = play_all(session, writer, publishing, shown);
    }
    return written;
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
bool play_file(const decode_session& session, record_writer& writer, const decode_options& options,
               std::FILE* err, bool& opened, decode_publishing& publishing) {
    const std::string& path = options.input_file;
    opened = open_playback_file(path);
    if (!opened) {
        report(err, "cannot open " + path + ": Unable to open the playback file.");
        return true;
    }
    // Caught before the blocks already there are written: a stop sent as
    // soon as they are seen ends the run in the loop too, not the process.
    if (options.follow) {
        handle_stop_signal([] { post_quit_message(0); }, true);
    }
    std::uint32_t shown = 0;
    bool written = play_all(session, writer, publishing, shown);
    report_boxes(session, path, err);
    if (options.follow) {
        written = written && follow_file(session, writer, publishing, path, err, shown);
        handle_stop_signal(nullptr);
    }
    return written;
}

}  // namespace

int decode_file(const decode_options& options, std::FILE* out, std::FILE* err) {
    decode_input input;
    std::string error;
    if (!open_decode_input(options.input_file, input, error)) {
        report(err, error);
        return 1;
    }
    if (options.follow && !input.regular) {
        close_decode_input(input);
        report(err, "--follow needs a regular FILE, and " + input.name + " is not one");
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
    // Followed, every record reaches the reader as its block is logged.
    record_writer writer(out, options.format, options.follow);
    bool written = writer.begin();
    read_outcome outcome;
    bool opened = true;
    if (input.regular) {
        outcome.partial = options.follow ? 0 : input.size % DATA_BLOCK_SIZE;
        written = written && play_file(session, writer, options, err, opened, publishing);
    } else {
        written = written && play_stream(session, writer, input, outcome, publishing);
    }
    // A block that could not be read ends the run: the blocks after it were
    // not played (the application's message said why).
    const bool read_failed = recording.playback_read_error != 0;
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
    if (read_failed) {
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
