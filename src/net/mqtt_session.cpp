// SPDX-License-Identifier: GPL-3.0-or-later
// The link's network thread: connect, pump the socket, feed messages to the
// broker in order, and fall back to the spool while there is no connection.
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "net/link_core.h"
#include "net/tls_reason.h"

namespace {

constexpr int KEEPALIVE_SECONDS = 30;
constexpr int IDLE_POLL_MS = 1000;  // libmosquitto's keep-alive work runs at least this often
// Messages beyond this many waiting in memory go to the spool even while
// connected, so a slow broker cannot make the program grow without bound.
constexpr std::size_t MEMORY_LIMIT = 20000;

std::once_flag library_started;

void signal_event(link_core& core) {
    if (!core.event_pending) {
        core.event_pending = true;
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(core.event_write, &byte, 1);
    }
}

std::string connect_error(int rc) {
    if (rc == MOSQ_ERR_ERRNO) {
        return std::strerror(errno);
    }
    return mosquitto_strerror(rc);
}

// ---- libmosquitto's callbacks: they run inside the loop calls of this thread.

// A broker that speaks only 3.1.1 refuses a version 5 CONNECT or closes the
// connection before any CONNACK; the next attempt then speaks 3.1.1.
bool refuses_version(int reason) {
    return reason == MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION ||
           reason == CONNACK_REFUSED_PROTOCOL_VERSION;
}

// The broker's Receive Maximum, when it names one, bounds the window.
std::size_t window_for(const link_core& core, const mosquitto_property* properties) {
    std::uint16_t most = 0;
    if (mosquitto_property_read_int16(properties, MQTT_PROP_RECEIVE_MAXIMUM, &most, false) !=
            nullptr &&
        most > 0) {
        return std::min<std::size_t>(core.config.window, most);
    }
    return core.config.window;
}

void on_connect(mosquitto* mosq, void* data, int reason, int,
                const mosquitto_property* properties) {
    auto& core = *static_cast<link_core*>(data);
    if (reason != 0) {
        core.failure =
            std::string("the broker refused the connection: ") + mosquitto_reason_string(reason);
        if (!core.protocol_known && refuses_version(reason)) {
            core.try_other_protocol = true;
        }
        core.lost = true;
        return;
    }
    core.connected = true;
    core.protocol_known = true;
    core.window = window_for(core, properties);
    if (!core.config.presence_topic.empty()) {
        mosquitto_publish_v5(mosq, nullptr, core.config.presence_topic.c_str(), 6, "online", 1,
                             true, nullptr);
    }
    core.retry_ms = core.config.first_retry_ms;
    // A kept session has its subscription, and its retained messages, already.
    const int options = core.protocol == 5 ? MQTT_SUB_OPT_SEND_RETAIN_NEW : 0;
    for (const std::string& filter : core.config.subscriptions) {
        mosquitto_subscribe_v5(mosq, nullptr, filter.c_str(), 1, options, nullptr);
    }
}

void on_disconnect(mosquitto*, void* data, int reason, const mosquitto_property*) {
    auto& core = *static_cast<link_core*>(data);
    if (!core.connected && !core.protocol_known && core.failure.empty()) {
        core.try_other_protocol = true;
    }
    if (core.failure.empty()) {
        core.failure =
            core.connected ? "the connection was lost" : "the broker closed the connection";
        if (reason != 0 && reason != MOSQ_ERR_CONN_LOST) {
            core.failure += std::string(" (") + mosquitto_reason_string(reason) + ")";
        }
    }
    core.lost = true;
}

void on_publish(mosquitto*, void* data, int mid, int reason, const mosquitto_property*) {
    auto& core = *static_cast<link_core*>(data);
    const auto found =
        std::find_if(core.inflight.begin(), core.inflight.end(),
                     [mid](const inflight_message& entry) { return entry.mid == mid; });
    if (found == core.inflight.end()) {
        return;
    }
    core.inflight.erase(found);
    ++core.acknowledged;
    if (reason >= 0x80) {
        // Sending it again would be refused again: the broker keeps its reason.
        core.failure =
            std::string("the broker refused a message: ") + mosquitto_reason_string(reason);
    }
}

void on_message(mosquitto*, void* data, const mosquitto_message* message,
                const mosquitto_property* properties) {
    auto& core = *static_cast<link_core*>(data);
    received_message got;
    got.topic = message->topic;
    got.retained = message->retain;
    got.payload.assign(static_cast<const char*>(message->payload),
                       static_cast<std::size_t>(message->payloadlen));
    for (const mosquitto_property* p = properties; p != nullptr; p = mosquitto_property_next(p)) {
        char* name = nullptr;
        char* value = nullptr;
        if (mosquitto_property_read_string_pair(p, MQTT_PROP_USER_PROPERTY, &name, &value, false) !=
            nullptr) {
            got.properties.emplace_back(name, value);
        }
        std::free(name);
        std::free(value);
    }
    std::lock_guard lock(core.mutex);
    core.received.push_back(std::move(got));
    signal_event(core);
}

// ---- Connecting.

bool configure_session(link_core& core, std::string& error) {
    mosquitto* mosq = core.mosq;
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION,
                         core.protocol == 5 ? MQTT_PROTOCOL_V5 : MQTT_PROTOCOL_V311);
    mosquitto_max_inflight_messages_set(mosq, core.config.window);
    mosquitto_connect_v5_callback_set(mosq, on_connect);
    mosquitto_disconnect_v5_callback_set(mosq, on_disconnect);
    mosquitto_publish_v5_callback_set(mosq, on_publish);
    mosquitto_message_v5_callback_set(mosq, on_message);
    if (!core.config.presence_topic.empty()) {
        mosquitto_will_set_v5(mosq, core.config.presence_topic.c_str(), 7, "offline", 1, true,
                              nullptr);
    }
    if (core.config.credentials) {
        mosquitto_username_pw_set(mosq, core.config.credentials->user.c_str(),
                                  core.config.credentials->password.c_str());
    }
    if (!core.config.url.tls) {
        return true;
    }
    // The peer's certificate and host name are always verified.
    int rc = MOSQ_ERR_SUCCESS;
    if (core.config.ca_file.empty()) {
        rc = mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    } else {
        rc = mosquitto_tls_set(mosq, core.config.ca_file.c_str(), nullptr, nullptr, nullptr,
                               nullptr);
    }
    if (rc == MOSQ_ERR_SUCCESS) {
        rc = mosquitto_tls_opts_set(mosq, 1, nullptr, nullptr);
    }
    if (rc == MOSQ_ERR_SUCCESS) {
        rc = mosquitto_tls_insecure_set(mosq, false);
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        error = "cannot set up TLS: " + connect_error(rc);
        return false;
    }
    return true;
}

void end_session(link_core& core) {
    if (core.mosq != nullptr) {
        mosquitto_destroy(core.mosq);
        core.mosq = nullptr;
    }
    core.connected = false;
    core.lost = false;
}

// Messages sent and not acknowledged go back in front, in their order, and
// onto the disk with the rest, so that nothing unsent lives only in memory.
void requeue_inflight(link_core& core) {
    std::vector<publish_message> front;
    front.reserve(core.inflight.size() + core.resend.size());
    for (inflight_message& entry : core.inflight) {
        front.push_back(std::move(entry.message));
    }
    for (publish_message& message : core.resend) {
        front.push_back(std::move(message));
    }
    core.inflight.clear();
    core.resend.clear();
    if (front.empty()) {
        return;
    }
    if (!core.spool.is_open() || !core.spool.rewrite_with_front(front)) {
        core.resend.assign(std::make_move_iterator(front.begin()),
                           std::make_move_iterator(front.end()));
    }
}

void fail_attempt(link_core& core, const std::string& why) {
    end_session(core);
    requeue_inflight(core);
    if (core.try_other_protocol) {
        // Not a failure of the broker: the other protocol is tried at once.
        core.try_other_protocol = false;
        core.protocol = core.protocol == 5 ? 4 : 5;
        core.next_attempt = link_clock::now();
        return;
    }
    core.next_attempt = link_clock::now() + std::chrono::milliseconds(core.retry_ms);
    std::lock_guard lock(core.mutex);
    core.status.state = link_state::reconnecting;
    core.status.error = why;
    core.status.retry_seconds = (core.retry_ms + 999) / 1000;
    core.retry_ms = std::min(core.retry_ms * 2, core.config.max_retry_ms);
    signal_event(core);
    core.changed.notify_all();
}

// Name resolution and the TCP (and TLS) connection happen here, in this
// thread; the CONNACK arrives later through the socket.
void attempt_connection(link_core& core) {
    core.failure.clear();
    const bool kept_session = core.config.session_expiry_seconds > 0;
    core.mosq = mosquitto_new(core.config.client_id.c_str(), !kept_session, &core);
    std::string error;
    if (core.mosq == nullptr) {
        fail_attempt(core, "cannot make an MQTT client");
        return;
    }
    if (!configure_session(core, error)) {
        fail_attempt(core, error);
        return;
    }
    const mqtt_url& url = core.config.url;
    mosquitto_property* properties = nullptr;
    if (kept_session && core.protocol == 5) {
        mosquitto_property_add_int32(&properties, MQTT_PROP_SESSION_EXPIRY_INTERVAL,
                                     core.config.session_expiry_seconds);
    }
    const int rc = mosquitto_connect_bind_v5(core.mosq, url.host.c_str(), url.port,
                                             KEEPALIVE_SECONDS, nullptr, properties);
    mosquitto_property_free_all(&properties);
    if (rc == MOSQ_ERR_TLS) {
        const std::string reason = tls_failure_reason(url, core.config.ca_file);
        fail_attempt(core, "cannot connect to " + url.host + ":" + std::to_string(url.port) +
                               " over TLS: " + (reason.empty() ? connect_error(rc) : reason));
    } else if (rc != MOSQ_ERR_SUCCESS) {
        fail_attempt(core, "cannot reach " + url.host + ":" + std::to_string(url.port) + ": " +
                               connect_error(rc));
    }
}

// ---- Moving messages.

// Hands one message to libmosquitto; false when it could not take it.
bool send_message(link_core& core, publish_message& message) {
    mosquitto_property* properties = nullptr;
    const bool with_properties = core.protocol == 5;
    for (const auto& [name, value] : message.properties) {
        if (with_properties) {
            mosquitto_property_add_string_pair(&properties, MQTT_PROP_USER_PROPERTY, name.c_str(),
                                               value.c_str());
        }
    }
    const std::string& topic =
        with_properties || message.fallback_topic.empty() ? message.topic : message.fallback_topic;
    int mid = 0;
    const int rc = mosquitto_publish_v5(core.mosq, &mid, topic.c_str(),
                                        static_cast<int>(message.payload.size()),
                                        message.payload.data(), 1, message.retain, properties);
    mosquitto_property_free_all(&properties);
    if (rc != MOSQ_ERR_SUCCESS) {
        return false;
    }
    core.inflight.push_back({mid, std::move(message)});
    return true;
}

// Offline, messages go to the spool; beyond its bound (or the disk's room)
// they are lost, and counted.
void note_unspooled(link_core& core, const publish_message& message) {
    const std::string* station = nullptr;
    const std::string* block = nullptr;
    for (const auto& [name, value] : message.properties) {
        station = name == "station" ? &value : station;
        block = name == "block" ? &value : block;
    }
    std::uint64_t number = 0;
    if (station == nullptr || block == nullptr ||
        std::from_chars(block->data(), block->data() + block->size(), number).ec != std::errc()) {
        return;  // not a raw block: the log cannot give it again
    }
    auto& ranges = core.unspooled[*station];
    if (!ranges.empty() && ranges.back().second + 1 == number) {
        ranges.back().second = number;
    } else if (ranges.empty() || ranges.back().second != number) {
        ranges.emplace_back(number, number);
    }
}

void store(link_core& core, publish_message&& message) {
    if (!core.spool.append(message)) {
        ++core.dropped;
        note_unspooled(core, message);
    }
}

// "<spool>.unsent": a line "station first last" for each range of raw blocks
// that did not fit, followed by " INDEX LOG" when the run's log is known
// (block `first` is block INDEX of LOG, from 0): the log holds them, so the
// next start sends them again from it.
void write_unspooled(link_core& core) {
    if (core.unspooled.empty() || core.config.spool_path.empty()) {
        return;
    }
    const std::string path = core.config.spool_path + ".unsent";
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return;
    }
    for (const auto& [station, ranges] : core.unspooled) {
        for (const auto& [first, last] : ranges) {
            std::fprintf(file, "%s %llu %llu", station.c_str(),
                         static_cast<unsigned long long>(first),
                         static_cast<unsigned long long>(last));
            if (!core.config.log_path.empty() && first > 0) {
                std::fprintf(
                    file, " %llu %s",
                    static_cast<unsigned long long>(first - 1 + core.config.log_first_block),
                    core.config.log_path.c_str());
            }
            std::fputc('\n', file);
        }
    }
    std::fclose(file);
    std::lock_guard lock(core.mutex);
    core.status.unspooled_file = path;
}

std::deque<publish_message> take_incoming(link_core& core) {
    std::deque<publish_message> taken;
    std::lock_guard lock(core.mutex);
    taken.swap(core.incoming);
    return taken;
}

bool can_send(const link_core& core) {
    return core.mosq != nullptr && core.connected && !core.lost;
}

// The messages of one feed go out in as few TCP segments as they fill: the
// socket is corked while libmosquitto writes them, each with a send of its
// own, and uncorked after, which pushes what it held. The broker then reads
// them in runs, and is woken for a run rather than for every message.
void cork(const link_core& core, bool on) {
    const int sock = core.mosq != nullptr ? mosquitto_socket(core.mosq) : -1;
    const int value = on ? 1 : 0;
    if (sock >= 0) {
        ::setsockopt(sock, IPPROTO_TCP, TCP_CORK, &value, sizeof value);
    }
}

// Oldest first: messages to send again, then the spool, then new ones.
void feed(link_core& core, std::deque<publish_message>& fresh) {
    // With no connection at all the messages go to disk. Connected (or
    // connecting), they wait in memory behind the spool, which replays
    // first; a broker that lags far behind sends them to disk as long as it
    // has room, and nothing is dropped while the link is up.
    const bool offline = core.mosq == nullptr;
    if (offline || fresh.size() > MEMORY_LIMIT) {
        while (!fresh.empty()) {
            if (!offline && !core.spool.append(fresh.front())) {
                break;
            }
            if (offline) {
                store(core, std::move(fresh.front()));
            }
            fresh.pop_front();
        }
    }
    if (!can_send(core)) {
        return;
    }
    const std::size_t window = core.window;
    while (core.inflight.size() < window) {
        if (core.resend.empty()) {
            std::optional<publish_message> next = core.spool.read_next();
            if (!next) {
                break;
            }
            core.resend.push_back(std::move(*next));
        }
        if (!send_message(core, core.resend.front())) {
            return;
        }
        core.resend.pop_front();
    }
    // Records read from the spool stay on disk until the broker has them all.
    if (core.spool.empty() && core.spool.size_bytes() > 0 && core.inflight.empty() &&
        core.resend.empty()) {
        core.spool.clear();
    }
    while (core.inflight.size() < window && core.resend.empty() && !fresh.empty()) {
        if (!send_message(core, fresh.front())) {
            return;
        }
        fresh.pop_front();
    }
}

// ---- The socket.

void wait_and_pump(link_core& core, int timeout_ms) {
    pollfd fds[2] = {{core.wake_read, POLLIN, 0}, {-1, 0, 0}};
    nfds_t count = 1;
    if (core.mosq != nullptr) {
        const int sock = mosquitto_socket(core.mosq);
        if (sock >= 0) {
            fds[1] = {sock,
                      static_cast<short>(POLLIN | (mosquitto_want_write(core.mosq) ? POLLOUT : 0)),
                      0};
            count = 2;
        }
    }
    if (::poll(fds, count, timeout_ms) > 0 && (fds[0].revents & POLLIN) != 0) {
        char bytes[64];
        while (::read(core.wake_read, bytes, sizeof bytes) > 0) {
        }
    }
    if (core.mosq == nullptr) {
        return;
    }
    int rc = MOSQ_ERR_SUCCESS;
    if (count == 2 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
        rc = mosquitto_loop_read(core.mosq, 1);
    }
    if (rc == MOSQ_ERR_SUCCESS && mosquitto_want_write(core.mosq)) {
        rc = mosquitto_loop_write(core.mosq, 1);
    }
    if (rc == MOSQ_ERR_SUCCESS) {
        rc = mosquitto_loop_misc(core.mosq);
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        core.lost = true;
    }
}

std::uint64_t waiting_count(const link_core& core, std::size_t fresh) {
    return fresh + core.incoming.size() + core.inflight.size() + core.resend.size() +
           core.spool.unread_count();
}

// Publishes the thread's view to the status; the loop hears of what an
// operator would notice (state, error, spool and drop counts). True when
// messages came in meanwhile that no producer woke the thread for.
bool publish_status(link_core& core, std::size_t fresh) {
    std::lock_guard lock(core.mutex);
    const bool was_idle = core.thread_idle;
    core.thread_idle = fresh == 0 || !can_send(core);
    link_status& status = core.status;
    const bool connected = can_send(core);
    const link_state state = connected ? link_state::connected : status.state;
    bool noticed = state != status.state || status.spooled != core.spool.unread_count() ||
                   status.dropped != core.dropped || (connected && status.error != core.failure);
    status.state = state;
    if (connected) {
        status.error = core.failure;
        status.retry_seconds = 0;
        status.mqtt_version = core.protocol;
    }
    status.spooled = core.spool.unread_count();
    status.dropped = core.dropped;
    noticed = noticed || status.spool_problem != core.spool.problem();
    status.spool_problem = core.spool.problem();
    status.acknowledged = core.acknowledged;
    status.queued = waiting_count(core, fresh);
    if (noticed) {
        signal_event(core);
    }
    // Waiters: flush (for nothing queued), wait_for_room (for room), or
    // either for a changed state.
    if (noticed || status.queued == 0 || (core.room_wanted && status.queued <= ROOM_AGAIN)) {
        core.changed.notify_all();
    }
    return core.thread_idle && !was_idle && !core.incoming.empty();
}

int wait_budget(const link_core& core) {
    if (core.mosq != nullptr) {
        return IDLE_POLL_MS;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(core.next_attempt -
                                                                            link_clock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, IDLE_POLL_MS));
}

bool stop_requested(link_core& core) {
    std::lock_guard lock(core.mutex);
    return core.stop_requested;
}

// Stopping: a last chance for what is in flight to be acknowledged is given by
// the caller's flush; here everything still unsent goes to the spool.
// A clean stop sends no last will: "offline" goes out first, and the
// socket is written until it has gone (or a moment has passed).
void say_offline(link_core& core) {
    if (core.config.presence_topic.empty()) {
        return;
    }
    int mid = 0;
    mosquitto_publish_v5(core.mosq, &mid, core.config.presence_topic.c_str(), 7, "offline", 0, true,
                         nullptr);
    for (int i = 0; i < 50 && mosquitto_want_write(core.mosq); ++i) {
        if (mosquitto_loop_write(core.mosq, 1) != MOSQ_ERR_SUCCESS) {
            break;
        }
    }
}

void finish(link_core& core, std::deque<publish_message>& fresh) {
    if (core.mosq != nullptr && core.connected) {
        say_offline(core);
        mosquitto_disconnect_v5(core.mosq, 0, nullptr);
        mosquitto_loop_write(core.mosq, 1);
    }
    end_session(core);
    requeue_inflight(core);
    for (publish_message& message : core.resend) {
        store(core, std::move(message));
    }
    core.resend.clear();
    std::deque<publish_message> rest = take_incoming(core);
    for (publish_message& message : fresh) {
        store(core, std::move(message));
    }
    for (publish_message& message : rest) {
        store(core, std::move(message));
    }
    fresh.clear();
    write_unspooled(core);
    publish_status(core, 0);
    std::lock_guard lock(core.mutex);
    core.status.state = link_state::stopped;
    core.finished = true;
    core.changed.notify_all();
}

// A TLS connection that ends before the broker's CONNACK most often ended in
// the handshake: the certificate's problem is then the reason.
std::string why_lost(link_core& core) {
    const mqtt_url& url = core.config.url;
    if (url.tls && !core.connected && !core.protocol_known) {
        const std::string reason = tls_failure_reason(url, core.config.ca_file);
        if (!reason.empty()) {
            core.try_other_protocol = false;
            return "cannot connect to " + url.host + ":" + std::to_string(url.port) +
                   " over TLS: " + reason;
        }
    }
    return core.failure.empty() ? "the connection was lost" : core.failure;
}

}  // namespace

void run_link(const std::shared_ptr<link_core>& shared) {
    std::call_once(library_started, [] { mosquitto_lib_init(); });
    link_core& core = *shared;
    core.retry_ms = core.config.first_retry_ms;
    core.next_attempt = link_clock::now();
    std::deque<publish_message> fresh;
    while (!stop_requested(core)) {
        if (core.mosq == nullptr && link_clock::now() >= core.next_attempt) {
            attempt_connection(core);
        }
        std::deque<publish_message> more = take_incoming(core);
        fresh.insert(fresh.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
        const bool batch = can_send(core) && core.inflight.size() < core.window &&
                           (!fresh.empty() || !core.resend.empty() || !core.spool.empty());
        if (batch) {
            cork(core, true);
        }
        feed(core, fresh);
        if (batch) {
            cork(core, false);
        }
        const bool unannounced = publish_status(core, fresh.size());
        const bool more_to_send =
            unannounced || (!fresh.empty() && can_send(core) && core.inflight.size() < core.window);
        wait_and_pump(core, more_to_send ? 0 : wait_budget(core));
        if (core.lost) {
            fail_attempt(core, why_lost(core));
        }
    }
    finish(core, fresh);
}
