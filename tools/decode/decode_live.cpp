// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_live.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/block.h"
#include "decode_archive_live.h"
#include "decode_live_settings.h"
#include "decode_publish.h"
#include "decode_record.h"
#include "decode_report.h"
#include "decode_session.h"
#include "intake/routed_block_hook.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/stop_signal.h"
#include "recording/logging.h"
#include "recording/recording_state.h"
#include "shell/main_window.h"

namespace {

// A reader that goes away is a write error to report, and the log is still
// closed in order. Written by start_live_signals and stop_live_signals.
struct sigaction previous_pipe_action {};

// SIGINT and SIGTERM end the run in the loop (platform/stop_signal.h).
void start_live_signals(std::function<void()> on_stop) {
    handle_stop_signal(std::move(on_stop), true);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_pipe_action);
}

void stop_live_signals() {
    handle_stop_signal(nullptr);
    ::sigaction(SIGPIPE, &previous_pipe_action, nullptr);
}

// What one live run has seen so far. Written by the loop and the listeners.
struct live_run {
    const decode_options* options = nullptr;
    std::string port_name;  // the port as the options name it, and its device
    decode_session session;
    record_writer* writer = nullptr;
    decode_archiving* archiving = nullptr;
    block_record record;
    std::string type_text;  // the routed block's own type, which record.type shows
    std::uint64_t count = 0;
    std::uint64_t reported_loss = 0;  // lost bytes already reported
    bool stop = false;
    bool write_failed = false;
    bool port_lost = false;
    int log_errno = 0;  // why the log could not be written, when a box says it
};

void stop_run(live_run& run) {
    run.stop = true;
    post_quit_message(0);
}

// The record of a block the router has just routed: the windows show this
// block and no other, and its own type and check result name it.
void record_block(live_run& run, const routed_block& block) {
    if (run.stop) {
        return;  // once the run is to stop nothing more is recorded
    }
    capture_record(run.session, run.record);
    const auto type = static_cast<std::uint8_t>(block.bytes[0] & ~BAD_CRC_FLAG);
    run.type_text = is_type_letter(type) ? std::string(1, static_cast<char>(type)) : "---";
    run.record.type = run.type_text;
    run.record.crc = block.crc_failed ? "Fail" : "OK";
    run.record.number = ++run.count;
    run.archiving->add(run.session, block.bytes, run.count, source_kind::live,
                       run.options->live_port);
    if (!run.writer->write(run.record)) {
        run.write_failed = true;
    }
    if (run.write_failed || (run.options->blocks && run.count >= *run.options->blocks)) {
        // This block is logged already; the log takes no further block.
        if (recording.log_file != nullptr) {
            stop_logging();
        }
        stop_run(run);
    }
}

// The application shows a message box only for a failure the run cannot go
// on from unattended (the log cannot be written): it ends the run.
void on_message_box(live_run& run) {
    run.log_errno = errno;
    stop_run(run);
}

void report_loss(live_run& run) {
    if (intake.lost_byte_count == run.reported_loss) {
        return;
    }
    const std::uint64_t now_lost = intake.lost_byte_count - run.reported_loss;
    run.reported_loss = intake.lost_byte_count;
    report(stderr, "port " + run.port_name + ": " + std::to_string(now_lost) + " bytes lost (" +
                       std::to_string(intake.lost_byte_count) + " in all)");
}

void run_loop(live_run& run) {
    message msg;
    while (!run.stop && get_message(msg)) {
        // A stop heard while get_message gave the host its turn ends the run
        // before the next share of input is logged without being recorded.
        if (run.stop) {
            break;
        }
        handle_loop_message(msg);
        report_loss(run);
        // Everything the device delivered has been read when it counts as lost.
        if (!run.stop && comm_device_lost(intake.comm_id)) {
            run.port_lost = true;
            run.stop = true;
        }
    }
}

// Logging as "Log Input" starts it once the file is chosen.
bool start_log(const std::string& path, std::FILE* err, std::string& error) {
    std::uint64_t cut_bytes = 0;
    if (!open_log_file(path, cut_bytes)) {
        error = "cannot open the log file " + path + ": " + open_regular_file_error(errno);
        return false;
    }
    if (cut_bytes > 0) {
        report(err, "the log file " + path + " ended in a partial block of " +
                        std::to_string(cut_bytes) + " bytes, which was cut off");
    }
    return true;
}

}  // namespace

int decode_live(const decode_options& options, std::FILE* out, std::FILE* err) {
    live_run run;
    run.options = &options;
    session_setup setup;
    setup.live = true;
    setup.events = options.events;
    std::string device;
    std::string error;
    if (!live_settings(options, setup.settings, device, error)) {
        report(err, error);
        return 1;
    }
    decode_publishing publishing;
    if (!publishing.start(options, err, error)) {
        report(err, error);
        return 1;
    }
    decode_archiving archiving;
    archiving.start(options, err);
    run.archiving = &archiving;
    run.port_name = options.live_port + " (" + device + ")";
    if (!start_session(run.session, setup, error)) {
        // The reason names the device already when the driver gave one.
        const bool names_device = error.find(device) != std::string::npos;
        report(err, "cannot open port " + (names_device ? options.live_port : run.port_name) +
                        ": " + error);
        return 1;
    }
    if (!options.log_file.empty() && !start_log(options.log_file, err, error)) {
        end_session(run.session);
        report(err, error);
        return 1;
    }
    start_live_signals([&run] { stop_run(run); });
    publishing.attach(run.session, true);
    record_writer writer(out, options.format, true);
    run.writer = &writer;
    const int listener =
        add_routed_block_listener([&run](const routed_block& block) { record_block(run, block); });
    run.session.host->on_message_box = [&run] { on_message_box(run); };
    run.write_failed = !writer.begin();
    if (!run.write_failed) {
        run_loop(run);
    }
    remove_routed_block_listener(listener);
    run.session.host->on_message_box = nullptr;
    // A failed log write has stopped logging with the application's message.
    const std::vector<recorded_message_box> boxes = run.session.host->message_boxes;
    const bool published = publishing.finish(false);
    const bool archived = archiving.finish();
    stop_live_signals();
    end_session(run.session);
    int status = 0;
    for (const recorded_message_box& box : boxes) {
        // One line: the box's second line, its reason, goes in brackets.
        const std::size_t line_end = box.text.find('\n');
        std::string reason = run.log_errno != 0 ? std::strerror(run.log_errno) : "";
        if (line_end != std::string::npos) {
            reason = box.text.substr(line_end + 1);
        }
        report(err, box.caption + ": " + box.text.substr(0, line_end) +
                        (reason.empty() ? "" : " (" + reason + ")"));
        status = 1;
    }
    if ((!writer.finish() || run.write_failed) && !reader_went_away(writer.error())) {
        report(err, std::string("cannot write the output: ") + std::strerror(writer.error()));
        status = 1;
    }
    if (!published || !archived) {
        status = 1;
    }
    if (run.port_lost) {
        report(err, "port " + run.port_name + " was lost");
        status = 1;
    }
    return status;
}
