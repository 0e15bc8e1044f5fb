// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/stop_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"

namespace {

// Written by handle_stop_signal; the handler only reads pipe_write.
struct stop_signal_state {
    int pipe_read = -1;
    int pipe_write = -1;
    bool interrupt = false;  // SIGINT is caught too
    struct sigaction previous {};
    struct sigaction previous_interrupt {};
};
stop_signal_state stop;

extern "C" void on_stop_signal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(stop.pipe_write, &byte, 1);
    errno = saved;
}

void release() {
    if (stop.pipe_read < 0) {
        return;
    }
    ::sigaction(SIGTERM, &stop.previous, nullptr);
    if (stop.interrupt) {
        ::sigaction(SIGINT, &stop.previous_interrupt, nullptr);
    }
    unwatch_descriptor(stop.pipe_read);
    ::close(stop.pipe_read);
    ::close(stop.pipe_write);
    stop = {};
}

}  // namespace

void handle_stop_signal(std::function<void()> on_stop, bool interrupt_too) {
    release();
    int fds[2];
    if (!on_stop || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    stop.pipe_read = fds[0];
    stop.pipe_write = fds[1];
    watch_descriptor(stop.pipe_read, [callback = std::move(on_stop)] {
        char bytes[16];
        while (::read(stop.pipe_read, bytes, sizeof bytes) > 0) {
        }
        callback();
    });
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    // Restarted: a write to a pipe or terminal that the signal interrupts goes
    // on, where stdio would take EINTR for a failed write. The loop learns of
    // the stop from the pipe, not from an interrupted call.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, &stop.previous);
    stop.interrupt = interrupt_too;
    if (interrupt_too) {
        ::sigaction(SIGINT, &action, &stop.previous_interrupt);
    }
}
