// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/mqtt_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "net/link_core.h"

namespace {

// How long stopping waits for the thread before leaving it to finish alone
// (a connection attempt to an unreachable host cannot be interrupted).
constexpr auto STOP_WAIT = std::chrono::seconds(5);

// Non-blocking at both ends: poke must not stall on a full pipe, and drain ends when the pipe is
// empty instead of waiting for more.
bool make_pipe(int& read_end, int& write_end) {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return false;
    }
    read_end = fds[0];
    write_end = fds[1];
    return true;
}

// A failed write on a full pipe loses nothing, because the bytes already in it wake the reader
// just as well.
void poke(int fd) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
}

void drain(int fd) {
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

// Descriptors still at -1 are skipped, so this also serves a start that made only one of its two
// pipes.
void close_pipes(link_core& core) {
    for (int* fd : {&core.wake_read, &core.wake_write, &core.event_read, &core.event_write}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

}  // namespace

mqtt_link::mqtt_link(link_config config) : core_(std::make_shared<link_core>(std::move(config))) {}

mqtt_link::~mqtt_link() {
    stop();
}

bool mqtt_link::start(std::string& error) {
    link_core& core = *core_;
    if (!core.config.spool_path.empty() &&
        !core.spool.open(core.config.spool_path, core.config.spool_limit, error)) {
        return false;
    }
    if (!make_pipe(core.wake_read, core.wake_write) ||
        !make_pipe(core.event_read, core.event_write)) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        close_pipes(core);
        return false;
    }
    // Set without the mutex, which is possible only because the thread does not exist yet.
    // Messages left in the spool count as queued from the outset, so flush waits for them too.
    core.status.spooled = core.spool.unread_count();
    core.status.queued = core.status.spooled;
    core.status.spool_problem = core.spool.problem();
    // Copied now, since the spool belongs to the network thread once that runs; spool_damage can
    // then answer without a lock.
    damage_ = core.spool.damage();
    // The thread gets its own shared pointer, which keeps the core alive if stop has to detach it
    // and the link is destroyed first.
    thread_ = std::thread([core = core_] { run_link(core); });
    return true;
}

void mqtt_link::publish(publish_message message) {
    link_core& core = *core_;
    bool wake = false;
    {
        std::lock_guard lock(core.mutex);
        // Before start and after stop there is no thread to take the message, so it is dropped
        // here and not counted.
        if (core.stop_requested || !thread_.joinable()) {
            return;
        }
        // Must be tested before the push, which makes the queue non-empty.
        wake = core.incoming.empty() && core.thread_idle;
        core.incoming.push_back(std::move(message));
        ++core.status.queued;
    }
    // One wake-up per batch, and none while the thread is busy: it takes
    // everything waiting at once.
    if (wake) {
        poke(core.wake_write);
    }
}

std::vector<std::string> mqtt_link::spool_damage() const {
    return damage_;
}

link_status mqtt_link::status() const {
    std::lock_guard lock(core_->mutex);
    return core_->status;
}

int mqtt_link::event_descriptor() const {
    return core_->event_read;
}

std::vector<received_message> mqtt_link::take_received() {
    link_core& core = *core_;
    // Drained before the messages are taken: the other way round, the wake-up for one added in
    // between could be swallowed. This order costs at worst one wake-up that finds nothing.
    drain(core.event_read);
    std::lock_guard lock(core.mutex);
    core.event_pending = false;
    std::vector<received_message> taken;
    taken.swap(core.received);
    return taken;
}

// True once nothing is queued, false if the timeout passes first.
bool mqtt_link::flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(core_->mutex);
    return core_->changed.wait_for(lock, timeout, [&] { return core_->status.queued == 0; });
}

void mqtt_link::wait_for_room() {
    link_core& core = *core_;
    std::unique_lock lock(core.mutex);
    // Everything not yet acknowledged counts, the spool included: while it
    // replays, new messages join it.
    const auto free_to_go = [&] {
        // Without a connection the queue may not shrink, so a producer is let through rather than
        // held until the broker returns.
        return core.stop_requested || core.status.state != link_state::connected;
    };
    // With a window of 100, a producer is held from 4100 queued messages and let go at 2000. The
    // gap keeps it from stopping and starting at every acknowledgement.
    if (core.status.queued < ROOM_LIMIT + core.config.window || free_to_go()) {
        return;
    }
    core.room_wanted = true;
    core.changed.wait(lock, [&] { return core.status.queued <= ROOM_AGAIN || free_to_go(); });
    core.room_wanted = false;
}

void mqtt_link::stop() {
    // After a join or a detach the thread is no longer joinable, so the destructor's call
    // following an explicit stop does nothing.
    if (!thread_.joinable()) {
        return;
    }
    link_core& core = *core_;
    bool finished = false;
    {
        std::unique_lock lock(core.mutex);
        core.stop_requested = true;
        poke(core.wake_write);
        // The wait releases the mutex, which the thread needs in order to report that it has
        // finished.
        finished = core.changed.wait_for(lock, STOP_WAIT, [&] { return core.finished; });
    }
    if (finished) {
        thread_.join();
        // Only after the join: a thread still running could otherwise use a closed descriptor, or
        // one whose number has been given out again.
        close_pipes(core);
    } else {
        thread_.detach();  // it holds the core and closes nothing the caller still uses
    }
}

// A broker ends the older connection when a second client arrives with the same id; the process
// number keeps two programs of one station apart.
std::string unique_client_id(const std::string& station) {
    return "zanvik-" + station + "-" + std::to_string(::getpid());
}

std::string host_station_name() {
    // Zeroed and filled to one byte less than its size, so the name ends in a null even if it was
    // cut.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "station";
    }
    std::string station(name);
    // The short name: a station is a topic level, and dots read badly there.
    return station.substr(0, station.find('.'));
}
