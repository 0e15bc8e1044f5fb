#include "decode_collect.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "collect_merge.h"
#include "common/block.h"
#include "decode_report.h"
#include "net/mqtt_link.h"
#include "publish/publish_window.h"
#include "records/record_text.h"

namespace {

constexpr int TICK_MS = 1000;

extern "C" void on_collect_stop_signal(int) {}

// SIGINT and SIGTERM arrive as a readable descriptor, so the wait sees them.
// A handler is set first: a signal that the parent left ignored would never
// be pending, and so never read.
struct stop_signal {
    int fd = -1;
    sigset_t previous{};
    struct sigaction previous_int {};
    struct sigaction previous_term {};

    bool start() {
        struct sigaction action {};
        action.sa_handler = on_collect_stop_signal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previous_int);
        ::sigaction(SIGTERM, &action, &previous_term);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        if (::sigprocmask(SIG_BLOCK, &set, &previous) != 0) {
            return false;
        }
        fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
        return fd >= 0;
    }
    ~stop_signal() {
        if (fd >= 0) {
            ::close(fd);
        }
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::sigaction(SIGINT, &previous_int, nullptr);
        ::sigaction(SIGTERM, &previous_term, nullptr);
    }
};

std::string property(const received_message& message, const std::string& name) {
    for (const auto& [key, value] : message.properties) {
        if (key == name) {
            return value;
        }
    }
    return "";
}

// "<prefix>/<station>/raw": the station is the level before "raw".
std::string station_of(const std::string& topic) {
    const std::size_t end = topic.rfind('/');
    const std::size_t start = end == std::string::npos ? end : topic.rfind('/', end - 1);
    if (end == std::string::npos || start == std::string::npos) {
        return topic;
    }
    return topic.substr(start + 1, end - start - 1);
}

struct collector {
    const decode_options& options;
    std::FILE* out;
    std::FILE* err;
    std::FILE* log = nullptr;
    block_merger merger;
    link_status reported{};
    bool reported_once = false;
    bool failed = false;

    void write_line(const merge_decision& decision) {
        const char type = static_cast<char>(decision.bytes[0] & ~BAD_CRC_FLAG);
        const char* crc = decision.good ? "OK" : "Fail";
        const char* outcome = decision.kept ? "kept" : "duplicate";
        std::string line;
        if (options.format == output_format::jsonl) {
            line = "{\"station\": ";
            append_json_string(line, decision.station);
            line += ", \"type\": ";
            append_json_string(line, std::string(1, type));
            line += std::string(", \"crc\": \"") + crc +
                    "\", \"kept\": " + (decision.kept ? "true" : "false") + ", \"block\": ";
            append_json_string(line, decision.properties_block);
            line += ", \"time\": ";
            append_json_string(line, decision.properties_time);
            line += "}\n";
        } else {
            line = decision.station + " " + type + " " + crc + " " + outcome + "\n";
        }
        std::fputs(line.c_str(), out);
        std::fflush(out);
    }

    void apply(const std::vector<merge_decision>& decisions) {
        for (const merge_decision& decision : decisions) {
            if (decision.kept && !failed) {
                // Flushed per block, as logging does: a crash loses no block kept.
                if (std::fwrite(decision.bytes.data(), 1, DATA_BLOCK_SIZE, log) !=
                        DATA_BLOCK_SIZE ||
                    std::fflush(log) != 0) {
                    report(err, "cannot write the log " + options.log_file + ": " +
                                    std::strerror(errno));
                    failed = true;
                }
            }
            write_line(decision);
        }
    }

    void take(std::vector<received_message>& messages) {
        std::vector<merge_decision> decisions;
        for (const received_message& message : messages) {
            const std::string station = station_of(message.topic);
            if (message.payload.size() != DATA_BLOCK_SIZE) {
                report(err, "ignored a message of " + std::to_string(message.payload.size()) +
                                " bytes on " + message.topic + ": a block has 512");
                continue;
            }
            merger.add(station, message.payload, property(message, "block"),
                       property(message, "time"), merge_clock::now(), decisions);
        }
        apply(decisions);
    }

    void report_link(const link_status& status, const std::string& broker) {
        if (reported_once && status.state == reported.state && status.error == reported.error) {
            return;
        }
        reported_once = true;
        reported = status;
        std::string line = "collect: " + link_state_line(status);
        if (status.state == link_state::connected) {
            line += " to " + broker;
        } else if (!status.error.empty()) {
            line += ": " + status.error;
        }
        report(err, line);
    }
};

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
    config.ca_file = options.ca_file;
    config.client_id = unique_client_id("collect");
    config.subscriptions = {config.url.prefix + "/+/raw"};
    return true;
}

void run_collector(collector& run, mqtt_link& link, int stop_fd, const std::string& broker) {
    run.report_link(link.status(), broker);
    while (!run.failed) {
        pollfd fds[2] = {{link.event_descriptor(), POLLIN, 0}, {stop_fd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, TICK_MS);
        if (ready < 0 && errno != EINTR) {
            break;
        }
        std::vector<received_message> messages = link.take_received();
        run.take(messages);
        run.report_link(link.status(), broker);
        std::vector<merge_decision> due;
        run.merger.tick(merge_clock::now(), due);
        run.apply(due);
        if ((fds[1].revents & POLLIN) != 0) {
            break;
        }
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
    collector run{options, out, err, nullptr, block_merger(), {}, false, false};
    run.log = std::fopen(options.log_file.c_str(), "ab");
    if (run.log == nullptr) {
        report(err, "cannot open the log file " + options.log_file + ": " + std::strerror(errno));
        return 1;
    }
    stop_signal stop;
    if (!stop.start()) {
        std::fclose(run.log);
        report(err, std::string("cannot watch for SIGINT and SIGTERM: ") + std::strerror(errno));
        return 1;
    }
    mqtt_link link(config);
    if (!link.start(error)) {
        std::fclose(run.log);
        report(err, error);
        return 1;
    }
    run_collector(run, link, stop.fd, config.url.text());
    // What arrived before the stop is merged, and every waiting block decided.
    link.stop();
    std::vector<received_message> last = link.take_received();
    run.take(last);
    std::vector<merge_decision> rest;
    run.merger.finish(rest);
    run.apply(rest);
    const bool closed = std::fclose(run.log) == 0;
    if (!closed && !run.failed) {
        report(err, "cannot write the log " + options.log_file + ": " + std::strerror(errno));
    }
    return run.failed || !closed ? 1 : 0;
}
