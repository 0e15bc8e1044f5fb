// The receive queues: bytes move from the device into a port's queue when the
// host reports the descriptor readable (or a memory device says it has data),
// and when read_comm finds the queue empty. One notification is pending per
// port at a time: posted when bytes are waiting, answered when read_comm finds
// the queue empty.
#include <algorithm>
#include <cstring>

#include "comm.h"
#include "comm_internal.h"
#include "host.h"
#include "message_loop.h"
#include "messages.h"

namespace {

constexpr int read_chunk = 512;
// Bounds one pull, so that a device that never runs dry cannot hold the
// loop; what is left keeps the descriptor readable for the next round.
constexpr int max_chunks_per_pull = 64;

void store(comm_port& port, const std::uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (port.dcb.null_strip && bytes[i] == 0) {
            continue;
        }
        if (port.queue.size() >= port.capacity) {
            port.errors |= CE_RXOVER;
            continue;
        }
        port.queue.push_back(bytes[i]);
    }
}

void mark_failed(comm_port& port) {
    port.failed = true;
    port.errors |= CE_IOE;
    stop_watching(port);
}

// Reads everything the device holds. Bytes beyond the queue's room are read
// and dropped, as a full driver queue drops them: leaving them in the device
// would keep the descriptor readable and the host polling it in a tight loop.
void fill_queue(comm_port& port) {
    if (port.failed) {
        port.errors |= CE_IOE;
        return;
    }
    std::uint8_t buffer[read_chunk];
    for (int chunk = 0; chunk < max_chunks_per_pull; ++chunk) {
        const int count = port.device->read(buffer, read_chunk);
        if (count < 0) {
            mark_failed(port);
            break;
        }
        if (count == 0) {
            break;
        }
        store(port, buffer, count);
    }
    port.errors |= port.device->take_errors();
}

}  // namespace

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
    fill_queue(*port);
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
        fill_queue(*port);
    }
    if (port->errors != 0) {
        return -1;
    }
    const std::size_t count = std::min(port->queue.size(), static_cast<std::size_t>(size));
    std::copy_n(port->queue.begin(), count, static_cast<std::uint8_t*>(buffer));
    port->queue.erase(port->queue.begin(),
                      port->queue.begin() + static_cast<std::ptrdiff_t>(count));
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
    port->errors |= port->device->take_errors();
    // A dead device stays an error once nothing it delivered is left to read.
    if (port->failed && port->queue.empty()) {
        port->errors |= CE_IOE;
    }
    if (status != nullptr) {
        status->in_queue = static_cast<unsigned>(port->queue.size());
        status->out_queue = 0;
    }
    const unsigned errors = port->errors;
    port->errors = 0;
    return static_cast<int>(errors);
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
        }
    }
    return 0;
}
