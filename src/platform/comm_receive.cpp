// SPDX-License-Identifier: GPL-3.0-or-later
// The receive queues: bytes move from the device into a port's queue when the
// host reports the descriptor readable (or a memory device says it has data),
// and when read_comm finds the queue empty or has made room in a full one.
// One notification is pending per port at a time: posted when bytes are
// waiting, answered when read_comm finds the queue empty or an error ends it.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "comm.h"
#include "comm_internal.h"
#include "host.h"
#include "message_loop.h"
#include "messages.h"

namespace {

constexpr std::size_t read_chunk = 4096;
// Bounds one pull, so that a device that never runs dry cannot hold the
// loop; what is left keeps the descriptor readable for the next round.
constexpr int max_chunks_per_pull = 64;
// A full queue is taken off the watch list until this much room is free, so
// that reading it byte by byte does not start and stop the watch every time.
constexpr std::size_t resume_room = 16 * 1024;

// A chunk goes into the queue in one insert; only a port that strips NUL
// bytes looks at each one.
void store(comm_port& port, const std::uint8_t* bytes, int count) {
    if (!port.dcb.null_strip) {
        port.queue.insert(port.queue.end(), bytes, bytes + count);
        return;
    }
    std::copy_if(bytes, bytes + count, std::back_inserter(port.queue),
                 [](std::uint8_t byte) { return byte != 0; });
}

void take_device_losses(comm_port& port) {
    port.errors |= port.device->take_errors();
    port.lost_bytes += port.device->take_lost_bytes();
}

std::size_t room_in(const comm_port& port) {
    return port.capacity > port.queue.size() ? port.capacity - port.queue.size() : 0;
}

// The device's bytes stay where they are while the queue is full: in a
// terminal's kernel buffer they cost nothing, and an unwatched descriptor
// cannot keep the host polling it.
void throttle(comm_port& port) {
    if (!port.throttled) {
        port.throttled = true;
        stop_watching(port);
    }
}

void resume(int id, comm_port& port) {
    if (port.throttled && !port.failed && room_in(port) >= std::min(resume_room, port.capacity)) {
        port.throttled = false;
        watch_port(id, port);
    }
}

// Tells the window once that the device is gone, even with nothing queued, so
// that the application hears of it without waiting for a byte.
void mark_failed(int id, comm_port& port) {
    port.failed = true;
    port.errors |= CE_IOE;
    stop_watching(port);
    if (!port.notify_pending && port.notify_window != 0 && port.rx_threshold >= 0) {
        port.notify_pending = post_message(port.notify_window, WM_COMMNOTIFY,
                                           static_cast<wparam>(id), make_lparam(CN_RECEIVE, 0));
    }
}

// Reads what the device holds, as far as the queue has room.
void fill_queue(int id, comm_port& port) {
    if (port.failed) {
        port.errors |= CE_IOE;
        return;
    }
    std::uint8_t buffer[read_chunk];
    for (int chunk = 0; chunk < max_chunks_per_pull; ++chunk) {
        const std::size_t room = room_in(port);
        if (room == 0) {
            throttle(port);
            break;
        }
        const int count = port.device->read(buffer, static_cast<int>(std::min(room, read_chunk)));
        if (count < 0) {
            mark_failed(id, port);
            break;
        }
        if (count == 0) {
            break;
        }
        store(port, buffer, count);
    }
    take_device_losses(port);
}

}  // namespace

std::size_t queue_capacity(std::size_t asked, unsigned baud) {
    // Ten bits a byte on an 8-N-1 line.
    const std::size_t minute = static_cast<std::size_t>(baud) / 10 * 60;
    return std::max({asked, static_cast<std::size_t>(MIN_RX_QUEUE), minute});
}

void stop_watching(comm_port& port) {
    if (port.watched) {
        port.watched = false;
        unwatch_descriptor(port.device->descriptor());
    }
}

void notify_if_due(int id, comm_port& port) {
    if (port.notify_window == 0 || port.rx_threshold < 0 || port.notify_pending) {
        return;
    }
    const std::size_t threshold = static_cast<std::size_t>(std::max(port.rx_threshold, 1));
    if (port.queue.size() < threshold) {
        return;
    }
    port.notify_pending = post_message(port.notify_window, WM_COMMNOTIFY, static_cast<wparam>(id),
                                       make_lparam(CN_RECEIVE, 0));
}

void pull_device(int id) {
    comm_port* port = find_port(id);
    if (port == nullptr) {
        return;
    }
    fill_queue(id, *port);
    notify_if_due(id, *port);
}

int read_comm(int id, void* buffer, int size) {
    comm_port* port = find_port(id);
    if (port == nullptr) {
        return -1;
    }
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    port->errors |= port->device->take_errors();
    if (port->queue.empty()) {
        fill_queue(id, *port);
    }
    if (port->errors != 0) {
        // The error ends this round of reading; bytes still queued get a
        // notification of their own, so reception never waits on a flag that
        // nobody will clear.
        port->notify_pending = false;
        notify_if_due(id, *port);
        return -1;
    }
    const std::size_t count = std::min(port->queue.size(), static_cast<std::size_t>(size));
    std::copy_n(port->queue.begin(), count, static_cast<std::uint8_t*>(buffer));
    port->queue.erase(port->queue.begin(),
                      port->queue.begin() + static_cast<std::ptrdiff_t>(count));
    if (port->throttled) {
        resume(id, *port);
        if (!port->throttled) {
            fill_queue(id, *port);  // what the device held while it was not watched
        }
    }
    if (count == 0) {
        port->notify_pending = false;
    } else {
        notify_if_due(id, *port);
    }
    return static_cast<int>(count);
}

int get_comm_error(int id, comm_status* status) {
    comm_port* port = find_port(id);
    if (port == nullptr) {
        if (status != nullptr) {
            *status = {};
        }
        return static_cast<int>(CE_MODE);
    }
    take_device_losses(*port);
    // A dead device stays an error once nothing it delivered is left to read.
    if (port->failed && port->queue.empty()) {
        port->errors |= CE_IOE;
    }
    if (status != nullptr) {
        status->in_queue = static_cast<unsigned>(port->queue.size());
        status->out_queue = 0;
        status->lost_bytes = port->lost_bytes;
    }
    const unsigned errors = port->errors;
    port->errors = 0;
    port->lost_bytes = 0;
    notify_if_due(id, *port);
    return static_cast<int>(errors);
}

bool comm_device_lost(int id) {
    const comm_port* port = find_port(id);
    return port == nullptr || (port->failed && port->queue.empty());
}

int flush_comm(int id, int queue) {
    comm_port* port = find_port(id);
    if (port == nullptr || (queue != 0 && queue != 1)) {
        return -1;
    }
    if (queue == 1) {
        port->queue.clear();
        if (!port->failed) {
            port->device->discard_input();
            resume(id, *port);
        }
    }
    return 0;
}
