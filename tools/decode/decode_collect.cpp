// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_collect.h"

#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "collect_log.h"
#include "collect_merge.h"
#include "collect_message.h"
#include "collect_store.h"
#include "common/block.h"
#include "decode_archive_live.h"
#include "decode_report.h"
#include "decode_session.h"
#include "net/mqtt_link.h"
#include "net/topic_text.h"
#include "platform/host.h"
#include "platform/stop_signal.h"
#include "publish/block_messages.h"
#include "publish/publish_window.h"
#include "records/record_text.h"

namespace {

constexpr int TICK_MS = 250;
// A block is written once it has waited this long for the other stations'
// copies; a copy that comes later still improves the log (it is rewritten
// from that block on).
constexpr auto SETTLE = std::chrono::seconds(2);
// The merge keeps this much of the recent past in memory; older blocks are
// fixed in the log and a copy of them that comes still later is a new block.
constexpr auto MEMORY = std::chrono::minutes(10);
constexpr std::size_t MAX_REMEMBERED = 600000;
// The end of an earlier run's log joins the merge, so that what the broker
// kept for the collector while it was away is merged with it, not after it.
constexpr std::size_t EARLIER_TAIL_BLOCKS = 8192;
// A session the broker keeps while the collector is away.
constexpr unsigned SESSION_EXPIRY_SECONDS = 7 * 24 * 3600;
// The station name under which the earlier run's log joins the merge: a
// control character, which no real station name may hold.
const std::string EARLIER_RUN = "\x01log";

// What the collector has said of a copy.
enum class told { kept, duplicate };

struct collector {
    const decode_options& options;
    std::string prefix;
    std::FILE* out;
    std::FILE* err;
    collect_store store;
    merged_log log;
    std::unordered_map<std::uint64_t, told> said;
    std::unordered_map<std::uint64_t, std::uint64_t> archived_as;  // a copy's number in the archive
    link_status reported{};
    bool reported_once = false;
    bool failed = false;
    bool changed = false;  // something arrived since the last merge
    bool unsettled = false;
    decode_archiving* archiving = nullptr;
    decode_session* session = nullptr;
    std::string broker;
    std::uint64_t archived = 0;

    void write_line(const stored_block& block, const char* outcome) {
        const char type = static_cast<char>(block.bytes[0] & ~BAD_CRC_FLAG);
        const char* crc = block.good() ? "OK" : "Fail";
        std::string line;
        if (options.format == output_format::jsonl) {
            line = "{\"station\": ";
            append_json_utf8_string(line, block.station);
            line += ", \"type\": ";
            append_json_string(line, std::string(1, type));
            line += std::string(", \"crc\": \"") + crc +
                    "\", \"kept\": " + (outcome[0] == 'k' ? "true" : "false") +
                    ", \"outcome\": \"" + outcome +
                    "\", \"block\": " + std::to_string(block.number) + ", \"time\": ";
            append_json_utf8_string(line, block.time);
            line += "}\n";
        } else {
            line = block.station + " " + type + " " + crc + " " + outcome + "\n";
        }
        std::fputs(line.c_str(), out);
    }

    // Every station's copy goes to the archive once, when the log first
    // takes a side on it; the merge's choice is the best copy.
    void archive(const stored_block& block, bool best) {
        if (archiving != nullptr && archiving->active()) {
            archiving->add_unrouted(*session,
                                    reinterpret_cast<const std::uint8_t*>(block.bytes.data()),
                                    ++archived, broker, block.station, best);
            archived_as[block.id] = archived;
            archiving->report_changes();
        }
    }

    // What the log says of a copy, once; true when it says otherwise than
    // before (a copy kept is now a duplicate, or the other way round).
    bool tell(const block_copy* copy, told what) {
        const auto& block = static_cast<const stored_block&>(*copy);
        if (block.station == EARLIER_RUN) {
            return false;
        }
        const auto found = said.find(copy->id);
        if (found == said.end()) {
            said[copy->id] = what;
            write_line(block, what == told::kept ? "kept" : "duplicate");
            archive(block, what == told::kept);
            return false;
        }
        if (found->second == what) {
            return false;
        }
        found->second = what;
        write_line(block, what == told::kept ? "kept" : "replaced");
        return true;
    }

    // "kept" is said of a copy once it is in the log, never before. Where
    // the log's copy of a block changed, the archive's best mark follows it.
    void tell_written(const std::vector<merged_block>& merged) {
        const std::size_t written = log.written().size();
        for (std::size_t i = 0; i < written && i < merged.size(); ++i) {
            bool changed = tell(merged[i].best, told::kept);
            for (const block_copy* copy : merged[i].copies) {
                if (copy != merged[i].best) {
                    changed = tell(copy, told::duplicate) || changed;
                }
            }
            const auto archived_copy = archived_as.find(merged[i].best->id);
            if (changed && archived_copy != archived_as.end()) {
                archiving->mark_best(broker, archived_copy->second);
            }
        }
        std::fflush(out);
    }

    // Blocks long written, with every copy of them old, leave memory.
    void forget_old(const std::vector<merged_block>& merged, collect_clock::time_point now) {
        const std::size_t written = std::min(log.written().size(), merged.size());
        const bool crowded = store.size() > MAX_REMEMBERED;
        std::size_t fixed = 0;
        while (fixed < written) {
            bool old = true;
            for (const block_copy* copy : merged[fixed].copies) {
                old = old && now - static_cast<const stored_block*>(copy)->arrival > MEMORY;
            }
            if (!old && !(crowded && fixed < written / 2)) {
                break;
            }
            ++fixed;
        }
        if (fixed == 0) {
            return;
        }
        std::vector<const block_copy*> copies;
        for (std::size_t i = 0; i < fixed; ++i) {
            for (const block_copy* copy : merged[i].copies) {
                said.erase(copy->id);
                archived_as.erase(copy->id);
                copies.push_back(copy);
            }
        }
        log.fix(fixed);
        store.forget(copies);
    }

    // The merge of everything heard; the log is made to hold the part that
    // has settled (everything, when the collector stops).
    void settle(collect_clock::time_point now, bool final) {
        if (failed || (!changed && !unsettled && !final)) {
            return;
        }
        changed = false;
        const std::vector<merged_block> merged = merge_streams(store.streams());
        std::size_t ready = 0;
        while (ready < merged.size() &&
               (final ||
                now - static_cast<const stored_block*>(merged[ready].best)->arrival >= SETTLE)) {
            ++ready;
        }
        unsettled = ready < merged.size();
        std::vector<const block_copy*> tail;
        tail.reserve(ready);
        for (std::size_t i = 0; i < ready; ++i) {
            tail.push_back(merged[i].best);
        }
        std::string error;
        if (!log.update(tail, error)) {
            report(err, error);
            failed = true;
        }
        tell_written(merged);
        if (!failed) {
            forget_old(merged, now);
        }
    }

    void take(const std::vector<received_message>& messages, collect_clock::time_point now) {
        for (const received_message& message : messages) {
            if (report_presence(message)) {
                continue;
            }
            collected_block block;
            std::string why;
            if (!read_collected_block(prefix, message, block, why)) {
                report(err,
                       "collect: ignored a message on " + printable(message.topic) + ": " + why);
                continue;
            }
            std::optional<missing_range> missing;
            if (store.add({block.station, block.number, block.time, block.bytes}, now, missing) !=
                nullptr) {
                changed = true;
            }
            if (missing) {
                report_missing(*missing);
            }
        }
    }

    // "<prefix>/status/<station>": a station online or offline (its last will).
    bool report_presence(const received_message& message) {
        const std::string head = presence_topic(prefix, "");
        if (message.topic.rfind(head, 0) != 0) {
            return false;
        }
        const std::string station = message.topic.substr(head.size());
        if (!topic_text_problem(station).empty() || !topic_text_problem(message.payload).empty() ||
            message.payload.size() > 16) {
            return true;
        }
        report(err, utc_time_text(std::chrono::system_clock::now()) + " collect: " + station +
                        " is " + message.payload);
        return true;
    }

    void report_missing(const missing_range& missing) {
        const std::uint64_t count = missing.last - missing.first + 1;
        report(err, "collect: " + missing.station + ": " + std::to_string(count) +
                        (count == 1 ? " block (" : " blocks (") + std::to_string(missing.first) +
                        (count == 1 ? "" : " to " + std::to_string(missing.last)) +
                        ") never arrived: the broker did not keep them for the collector");
    }

    static std::string printable(const std::string& text) {
        std::string out;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            out += byte < 0x20 || byte == 0x7F ? '?' : c;
        }
        return out;
    }

    bool open_log(std::string& error) {
        std::uint64_t cut = 0;
        if (!log.open(options.log_file, cut, error)) {
            return false;
        }
        if (cut > 0) {
            report(err, "the log file " + options.log_file + " ended in a partial block of " +
                            std::to_string(cut) + " bytes, which was cut off");
        }
        std::vector<std::string> earlier;
        if (!log.read_tail(EARLIER_TAIL_BLOCKS, earlier, error)) {
            return false;
        }
        std::vector<std::uint64_t> ids;
        const auto now = collect_clock::now();
        for (std::size_t i = 0; i < earlier.size(); ++i) {
            std::optional<missing_range> none;
            const stored_block* stored = store.add({EARLIER_RUN, i, "", earlier[i]}, now, none);
            ids.push_back(stored->id);
        }
        log.adopt_tail(ids);
        return true;
    }

    void report_link(const link_status& status, const std::string& broker) {
        if (reported_once && status.state == reported.state && status.error == reported.error) {
            return;
        }
        reported_once = true;
        reported = status;
        std::string line = utc_time_text(std::chrono::system_clock::now()) +
                           " collect: " + link_state_line(status);
        if (status.state == link_state::connected) {
            line += " to " + broker;
        } else if (!status.error.empty()) {
            line += ": " + status.error;
        }
        report(err, line);
    }
};

// The same collector (the same log, the same broker prefix, on this
// machine) comes back under the same client id, so the broker keeps its
// session and what arrived meanwhile: "zanvik-collect-" and 8 hex digits.
std::string collector_client_id(const decode_options& options, const std::string& prefix) {
    std::error_code ignored;
    const std::string log = std::filesystem::absolute(options.log_file, ignored).string();
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : host_station_name() + '\n' + log + '\n' + prefix) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    char id[32];
    std::snprintf(id, sizeof id, "zanvik-collect-%08x", hash);
    return id;
}

bool make_link_config(const decode_options& options, link_config& config, std::string& error) {
    if (!parse_mqtt_url(options.collect_url, config.url, error)) {
        return false;
    }
    if (!options.credentials.empty()) {
        mqtt_credentials credentials;
        if (!read_credentials(options.credentials, credentials, error)) {
            return false;
        }
        config.credentials = credentials;
    }
    if (!check_ca_file(config.url, options.ca_file, error)) {
        return false;
    }
    config.ca_file = options.ca_file;
    config.client_id = collector_client_id(options, config.url.prefix);
    config.session_expiry_seconds = SESSION_EXPIRY_SECONDS;
    // "#" takes the level above it too: both forms of a raw block topic.
    config.subscriptions = {config.url.prefix + "/+/raw/#", presence_topic(config.url.prefix, "+")};
    return true;
}

// SIGINT and SIGTERM end the run (platform/stop_signal.h): the stop
// signal's descriptor is one of the platform's watches, which the wait below
// watches beside the link's; the signal's callback runs here, in this thread.
// It stays in force until the log is closed, so a second signal cannot cut
// the last write short.
struct collect_stop {
    bool requested = false;
    collect_stop() {
        handle_stop_signal([this] { requested = true; }, true);
    }
    collect_stop(const collect_stop&) = delete;
    collect_stop& operator=(const collect_stop&) = delete;
    ~collect_stop() { handle_stop_signal(nullptr); }
};

// Waits for the link, or a watched descriptor (the stop signal's), at most a
// tick; runs the callbacks of the watches that became readable.
void wait_for_events(const mqtt_link& link) {
    std::vector<pollfd> fds{{link.event_descriptor(), POLLIN, 0}};
    for (const int fd : descriptor_watches()) {
        fds.push_back({fd, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), TICK_MS) <= 0) {
        return;
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP)) != 0) {
            descriptor_readable(fds[i].fd);
        }
    }
}

void run_collector(collector& run, mqtt_link& link, const collect_stop& stop,
                   const std::string& broker) {
    run.report_link(link.status(), broker);
    while (!run.failed && !stop.requested) {
        wait_for_events(link);
        if (stop.requested) {
            break;
        }
        const auto now = collect_clock::now();
        run.take(link.take_received(), now);
        run.report_link(link.status(), broker);
        run.settle(now, false);
    }
}

}  // namespace

int decode_collect(const decode_options& options, std::FILE* out, std::FILE* err) {
    link_config config;
    std::string error;
    if (!make_link_config(options, config, error)) {
        report(err, error);
        return 1;
    }
    collector run{options, config.url.prefix, out,     err, {}, {}, {}, {}, {}, false, false, false,
                  false,   nullptr,           nullptr, {},  0};
    if (!run.open_log(error)) {
        report(err, error);
        return 1;
    }
    decode_archiving archiving;
    decode_session session;
    if (options.archive) {
        if (!start_session(session, session_setup{}, error)) {
            report(err, "cannot start the decoders: " + error);
            return 1;
        }
        archiving.start(options, err);
        run.archiving = &archiving;
        run.session = &session;
        run.broker = config.url.text();
    }
    // Ends the decoders of the archiving session on every way out.
    struct session_end {
        const decode_options& options;
        decode_session& session;
        ~session_end() {
            if (options.archive) {
                end_session(session);
            }
        }
    } ending{options, session};
    // After the decoders' session has started: it begins with no watches.
    const collect_stop stop;
    mqtt_link link(config);
    if (!link.start(error)) {
        report(err, error);
        return 1;
    }
    run_collector(run, link, stop, config.url.text());
    // What arrived before the stop is merged, and all of it written.
    link.stop();
    run.take(link.take_received(), collect_clock::now());
    run.settle(collect_clock::now(), true);
    const bool closed = run.log.close(error);
    if (!closed && !run.failed) {
        report(err, error);
    }
    const bool archived = archiving.finish();
    return run.failed || !closed || !archived ? 1 : 0;
}
