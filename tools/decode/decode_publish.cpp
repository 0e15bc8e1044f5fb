// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_publish.h"

#include <filesystem>
#include <system_error>
#include <thread>

#include "common/block.h"

#include "decode_report.h"
#include "publish/block_messages.h"
#include "publish/publish_window.h"
#include "recording/recording_state.h"

namespace {

constexpr auto LIVE_FLUSH = std::chrono::seconds(5);
// A file's back-fill waits for the broker while it keeps taking messages,
// and gives up after this long without a connection.
constexpr auto GIVE_UP_UNCONNECTED = std::chrono::seconds(10);
constexpr auto FLUSH_STEP = std::chrono::milliseconds(250);

// The log that holds the raw blocks this run publishes: a file published
// holds block n at n - 1; live, the --log file gets them after its blocks.
void log_of_run(const decode_options& options, publish_request& request) {
    std::error_code failed;
    if (!options.live() && options.input_files.size() <= 1 && !options.input_file.empty()) {
        request.log_path = std::filesystem::absolute(options.input_file, failed).string();
    } else if (options.live() && !options.log_file.empty()) {
        request.log_path = std::filesystem::absolute(options.log_file, failed).string();
        const std::uintmax_t size = std::filesystem::file_size(options.log_file, failed);
        request.log_first_block = failed ? 0 : size / DATA_BLOCK_SIZE;
    }
    if (failed && !options.live()) {
        request.log_path.clear();
    }
}

}  // namespace

bool decode_publishing::start(const decode_options& options, std::FILE* err, std::string& error) {
    options_ = &options;
    err_ = err;
    if (!options.publish()) {
        return true;
    }
    publish_request request =
        settings_publish_request("zanvik-decode", options.publish_url, options.station,
                                 options.credentials, options.ca_file);
    log_of_run(options, request);
    if (!start_link(request, link_, error)) {
        return false;
    }
    for (const std::string& damage : link_.link->spool_damage()) {
        report(err_, "publish: " + damage);
    }
    if (link_.resent > 0) {
        report(err_, "publish: " + std::to_string(link_.resent) +
                         " blocks that an earlier run could not spool are sent again from its log");
    }
    for (const std::string& range : link_.not_resent) {
        report(err_, "publish: cannot send again from its log: " + range +
                         " (station, first and last number, index, log)");
    }
    return true;
}

void decode_publishing::attach(const decode_session& session, bool live) {
    if (!active()) {
        return;
    }
    auto read_record = [&session](block_record& record) { capture_record(session, record); };
    if (live) {
        start_block_publishing(
            link_, read_record, [this] { return ++live_blocks_; }, [] { return true; });
        watch_link(link_, [this](const link_status& status) { report_changes(status); });
    } else {
        start_block_publishing(
            link_, read_record, [] { return std::uint64_t{recording.playback_position}; },
            [] { return false; });
        report_changes(link_.link->status());
    }
    started_ = std::chrono::steady_clock::now();
}

void decode_publishing::after_file_block() {
    if (!active()) {
        return;
    }
    ++file_blocks_;
    if (options_->rate) {
        const auto due =
            started_ + std::chrono::microseconds(file_blocks_ * 1000000 / *options_->rate);
        std::this_thread::sleep_until(due);
    }
    link_.link->wait_for_room();
    report_changes(link_.link->status());
}

// One line whenever the state or the error changes, and one when the spool
// begins to fill or has been sent, so that an error repeated by every retry
// is told once.
void decode_publishing::report_changes(const link_status& status) {
    const bool first = !reported_once_;
    const bool link_changed = first || status.state != reported_.state ||
                              status.error != reported_.error ||
                              status.dropped != reported_.dropped;
    const bool spool_changed = !first && (status.spooled == 0) != (reported_.spooled == 0);
    reported_once_ = true;
    reported_ = status;
    if (link_changed) {
        std::string line = utc_time_text(std::chrono::system_clock::now()) +
                           " publish: " + link_state_line(status);
        if (status.state == link_state::connected || status.state == link_state::connecting) {
            line += " to " + link_.url.text() + " as " + link_.station;
        }
        const std::string error = link_error_line(status);
        if (!error.empty()) {
            line += ": " + error;
        }
        report(err_, line);
    }
    if (spool_changed) {
        report(err_, status.spooled > 0
                         ? "publish: messages wait in the spool until the broker takes them"
                         : "publish: the spool has been sent");
    }
}

bool decode_publishing::finish(bool file_mode) {
    if (!active()) {
        return true;
    }
    link_.publisher.reset();
    auto unconnected_since = std::chrono::steady_clock::now();
    const auto live_deadline = unconnected_since + LIVE_FLUSH;
    while (!link_.link->flush(FLUSH_STEP)) {
        const link_status status = link_.link->status();
        report_changes(status);
        const auto now = std::chrono::steady_clock::now();
        if (status.state == link_state::connected) {
            unconnected_since = now;
        }
        if (file_mode ? now - unconnected_since > GIVE_UP_UNCONNECTED : now > live_deadline) {
            break;
        }
    }
    const link_status last = stop_publishing(link_, std::chrono::milliseconds(0));
    if (last.spooled > 0) {
        report(err_, "publish: " + std::to_string(last.spooled) +
                         " messages wait in the spool for the next run");
    }
    if (last.dropped > 0) {
        report(err_, "publish: " + std::to_string(last.dropped) + " messages were dropped: " +
                         (last.spool_problem.empty() ? "the spool was full" : last.spool_problem));
        if (!last.unspooled_file.empty()) {
            report(err_, "publish: the blocks not spooled are listed in " + last.unspooled_file +
                             " (station, first and last number a line); the log holds them");
        }
    }
    return last.spooled == 0 && last.dropped == 0;
}
