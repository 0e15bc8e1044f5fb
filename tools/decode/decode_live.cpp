#include "decode_live.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "decode_live_settings.h"
#include "decode_publish.h"
#include "decode_record.h"
#include "decode_report.h"
#include "decode_session.h"
#include "platform/platform.h"
#include "recording/logging.h"
#include "recording/recording_state.h"
#include "shell/main_window.h"

namespace {

// The stop signals reach the loop through a pipe that the host watches, so
// a signal wakes the wait at once. Written by the signal handler and
// start_stop_signals; one instance for the process.
struct stop_signals {
    int pipe_read = -1;
    int pipe_write = -1;
    struct sigaction previous_int {};
    struct sigaction previous_term {};
    struct sigaction previous_pipe {};
};
stop_signals signals;

extern "C" void on_stop_signal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signals.pipe_write, &byte, 1);
    errno = saved;
}

bool start_stop_signals(std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    for (int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    signals.pipe_read = fds[0];
    signals.pipe_write = fds[1];
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &signals.previous_int);
    ::sigaction(SIGTERM, &action, &signals.previous_term);
    // A reader that goes away is a write error to report, and the log is
    // still closed in order.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &signals.previous_pipe);
    return true;
}

void stop_stop_signals() {
    if (signals.pipe_read < 0) {
        return;
    }
    ::sigaction(SIGINT, &signals.previous_int, nullptr);
    ::sigaction(SIGTERM, &signals.previous_term, nullptr);
    ::sigaction(SIGPIPE, &signals.previous_pipe, nullptr);
    unwatch_descriptor(signals.pipe_read);
    ::close(signals.pipe_read);
    ::close(signals.pipe_write);
    signals = {};
}

// What one live run has seen so far. Written by the loop and the capture hook.
struct live_run {
    const decode_options* options = nullptr;
    decode_session session;
    record_writer* writer = nullptr;
    block_record record;
    std::uint64_t count = 0;
    bool pending = false;  // a block was routed and is not yet recorded
    bool stop = false;
    bool write_failed = false;
    bool port_lost = false;
    std::vector<int> port_descriptors;
};

// The record of the block routed last. Once the run is to stop nothing more
// is recorded, and the log takes no further block either.
void record_pending(live_run& run) {
    if (!run.pending || run.stop) {
        return;
    }
    run.pending = false;
    capture_record(run.session, run.record);
    run.record.number = ++run.count;
    if (!run.writer->write(run.record)) {
        run.write_failed = true;
        run.stop = true;
    }
    if (run.options->blocks && run.count >= *run.options->blocks) {
        run.stop = true;
    }
    if (run.stop) {
        recording.logging_active = 0;
        post_quit_message(0);
    }
}

// The router sets "OK" or "Fail" before the displays are filled; reception
// sets "---" at the first byte of the next block, before anything of it is
// shown. So a block is complete on the windows when the next one starts, or
// at the latest when the message that routed it has been handled.
void on_model_change(live_run& run, hwnd window, window_change what) {
    if (what != window_change::text || window != run.session.crc_field) {
        return;
    }
    const window_record* field = find_window(window);
    if (field == nullptr) {
        return;
    }
    if (field->text == "---") {
        record_pending(run);
    } else {
        run.pending = true;
    }
}

void on_stop_readable(live_run& run) {
    char bytes[16];
    while (::read(signals.pipe_read, bytes, sizeof bytes) > 0) {
    }
    run.stop = true;
    post_quit_message(0);
}

// The port's descriptor stops being watched when its device vanishes.
bool port_still_watched(const live_run& run) {
    const std::vector<int> watched = descriptor_watches();
    return std::any_of(run.port_descriptors.begin(), run.port_descriptors.end(), [&](int fd) {
        return std::find(watched.begin(), watched.end(), fd) != watched.end();
    });
}

// Logging as "Log Input" starts it once the file is chosen: the file opened
// for appending, the Logging window, its fields, and the panel's box.
bool start_log(const std::string& path, std::string& error) {
    recording.logged_block_count = 0;
    if (!open_log_file(path)) {
        error = "cannot open the log file " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void run_loop(live_run& run) {
    message msg;
    while (!run.stop && get_message(msg)) {
        handle_loop_message(msg);
        record_pending(run);
        if (!run.stop && !port_still_watched(run)) {
            run.port_lost = true;
            run.stop = true;
        }
    }
    record_pending(run);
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
    if (!start_session(run.session, setup, error)) {
        report(err, "cannot open port " + options.live_port + " (" + device + "): " + error);
        return 1;
    }
    if (!options.log_file.empty() && !start_log(options.log_file, error)) {
        end_session(run.session);
        report(err, error);
        return 1;
    }
    run.port_descriptors = descriptor_watches();
    if (!start_stop_signals(error)) {
        end_session(run.session);
        report(err, error);
        return 1;
    }
    watch_descriptor(signals.pipe_read, [&run] { on_stop_readable(run); });
    publishing.attach(run.session, true);
    record_writer writer(out, options.format, true);
    run.writer = &writer;
    run.session.host->on_change = [&run](hwnd window, window_change what) {
        on_model_change(run, window, what);
    };
    run.write_failed = !writer.begin();
    if (!run.write_failed) {
        run_loop(run);
    }
    run.session.host->on_change = nullptr;
    // A failed log write has stopped logging with the application's message.
    const std::vector<recorded_message_box> boxes = run.session.host->message_boxes;
    const bool published = publishing.finish(false);
    end_session(run.session);
    stop_stop_signals();
    int status = 0;
    for (const recorded_message_box& box : boxes) {
        report(err, box.caption + ": " + box.text);
        status = 1;
    }
    if (!writer.finish() || run.write_failed) {
        report(err, std::string("cannot write the output: ") + std::strerror(writer.error()));
        status = 1;
    }
    if (!published) {
        status = 1;
    }
    if (run.port_lost) {
        report(err, "port " + options.live_port + " (" + device + ") was lost");
        status = 1;
    }
    return status;
}
