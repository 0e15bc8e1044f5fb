// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_publish.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <thread>

#include "common/block.h"

#include "decode_report.h"
#include "publish/block_messages.h"
#include "publish/publish_window.h"
#include "recording/recording_state.h"
#include "station/publish_start.h"

namespace {

// The whole time a live run waits at its end, whether the broker is connected or not.
constexpr auto LIVE_FLUSH = std::chrono::seconds(5);
// A file's back-fill waits for the broker while it keeps taking messages,
// and gives up after this long without a connection.
constexpr auto GIVE_UP_UNCONNECTED = std::chrono::seconds(10);
// The longest single wait in finish() before the link's state is looked at again.
constexpr auto FLUSH_STEP = std::chrono::milliseconds(250);
constexpr auto STATUS_LOOK = std::chrono::milliseconds(100);

// The log that holds the raw blocks this run publishes: a file published
// holds block n at n - 1; live, the --log file gets them after its blocks.
void log_of_run(const decode_options& options, publish_request& request) {
    std::error_code failed;
    // A request names one log, so a run over several files names none.
    if (!options.live() && options.input_files.size() <= 1 && !options.input_file.empty()) {
        request.log_path = std::filesystem::absolute(options.input_file, failed).string();
    } else if (options.live() && !options.log_file.empty()) {
        request.log_path = std::filesystem::absolute(options.log_file, failed).string();
        const std::uintmax_t size = std::filesystem::file_size(options.log_file, failed);
        // The blocks already in the log come first: with 10 whole blocks there, this run's first
        // is at index 10. A size that cannot be read, as for a log not yet made, counts as 0.
        request.log_first_block = failed ? 0 : size / DATA_BLOCK_SIZE;
    }
    // A live run keeps its path here, because the failure may just mean that the log does not
    // exist yet.
    if (failed && !options.live()) {
        request.log_path.clear();
    }
}

}  // namespace

// The options are borrowed from the caller of start() and are read again for each file block, so
// they must outlive the publishing.
struct decode_publishing::state {
    const decode_options* options = nullptr;
    std::FILE* err = stderr;
    publishing link;
    std::uint64_t live_blocks = 0;
    std::uint64_t file_blocks = 0;
    std::chrono::steady_clock::time_point started{};
    std::chrono::steady_clock::time_point looked{};
    link_status reported{};
    bool reported_once = false;

    void report_changes(const link_status& status);
};

decode_publishing::decode_publishing() : state_(std::make_unique<state>()) {}
// Defined here, where the state is a complete type, as unique_ptr needs to delete it.
decode_publishing::~decode_publishing() = default;

// Without --publish no link is made, and the other methods use this test to do nothing.
bool decode_publishing::active() const {
    return state_->link.link != nullptr;
}

bool decode_publishing::start(const decode_options& options, std::FILE* err, std::string& error) {
    state_->options = &options;
    state_->err = err;
    if (!options.publish()) {
        return true;
    }
    publish_request request =
        settings_publish_request("zanvik-decode", options.publish_url, options.station,
                                 options.credentials, options.ca_file);
    // The log must be in the request before the link is started with it.
    log_of_run(options, request);
    if (!start_link(request, state_->link, error)) {
        return false;
    }
    // Damage, blocks sent again and ranges that cannot be sent are told but do not fail the start.
    for (const std::string& damage : state_->link.link->spool_damage()) {
        report(state_->err, "publish: " + damage);
    }
    if (state_->link.resent > 0) {
        report(state_->err,
               "publish: " + std::to_string(state_->link.resent) +
                   " blocks that an earlier run could not spool are sent again from its log");
    }
    for (const std::string& range : state_->link.not_resent) {
        report(state_->err, "publish: cannot send again from its log: " + range +
                                " (station, first and last number, index, log)");
    }
    return true;
}

void decode_publishing::attach(const decode_session& session, bool live) {
    if (!active()) {
        return;
    }
    // The session is held by reference and read for each record, so it must live until finish()
    // has dropped the publisher.
    auto read_record = [&session](block_record& record) { capture_record(session, record); };
    if (live) {
        // Live blocks are numbered by this run's own count, from 1; a file's blocks below take the
        // playback position as their number.
        start_block_publishing(
            state_->link, read_record, [this] { return ++state_->live_blocks; },
            [] { return true; });
        watch_link(state_->link,
                   [this](const link_status& status) { state_->report_changes(status); });
    } else {
        start_block_publishing(
            state_->link, read_record, [] { return std::uint64_t{recording.playback_position}; },
            [] { return false; });
        // A file run does not watch the link, so its state is told here first, then from
        // after_file_block() and finish().
        state_->report_changes(state_->link.link->status());
    }
    state_->started = std::chrono::steady_clock::now();
}

void decode_publishing::after_file_block() {
    if (!active()) {
        return;
    }
    ++state_->file_blocks;
    if (state_->options->rate) {
        // The due time is counted from the start, not from the last block, so delays do not add up
        // and a late run catches up. At a rate of 50, block 100 is due after 100 * 1000000 / 50 =
        // 2000000 microseconds, or 2 seconds.
        const auto due = state_->started + std::chrono::microseconds(state_->file_blocks * 1000000 /
                                                                     *state_->options->rate);
        std::this_thread::sleep_until(due);
    }
    state_->link.link->wait_for_room();
    // The link's state is looked at a few times a second, not for every
    // block: each look takes the lock that the network thread works under.
    const auto now = std::chrono::steady_clock::now();
    if (now - state_->looked >= STATUS_LOOK) {
        state_->looked = now;
        state_->report_changes(state_->link.link->status());
    }
}

// One line whenever the state or the error changes, and one when the spool
// begins to fill or has been sent, so that an error repeated by every retry
// is told once.
void decode_publishing::state::report_changes(const link_status& status) {
    const bool first = !reported_once;
    const bool link_changed = first || status.state != reported.state ||
                              status.error != reported.error || status.dropped != reported.dropped;
    // What counts is whether the spool is empty, not its size: 0 to 5 is told, 5 to 3 is not, 3 to
    // 0 is. The comparison needs an earlier status, so the first report never tells of the spool.
    const bool spool_changed = !first && (status.spooled == 0) != (reported.spooled == 0);
    reported_once = true;
    // Stored only after both comparisons, which need the old status.
    reported = status;
    if (link_changed) {
        std::string line = utc_time_text(std::chrono::system_clock::now()) +
                           " publish: " + link_state_line(status);
        if (status.state == link_state::connected || status.state == link_state::connecting) {
            line += " to " + link.url.text() + " as " + link.station;
        }
        const std::string error = link_error_line(status);
        if (!error.empty()) {
            line += ": " + error;
        }
        report(err, line);
    }
    if (spool_changed) {
        report(err, status.spooled > 0
                        ? "publish: messages wait in the spool until the broker takes them"
                        : "publish: the spool has been sent");
    }
}

bool decode_publishing::finish(bool file_mode) {
    if (!active()) {
        return true;
    }
    // The publisher goes first, so that no new block joins the messages being waited for.
    state_->link.publisher.reset();
    auto unconnected_since = std::chrono::steady_clock::now();
    const auto live_deadline = unconnected_since + LIVE_FLUSH;
    while (!state_->link.link->flush(FLUSH_STEP)) {
        const link_status status = state_->link.link->status();
        state_->report_changes(status);
        const auto now = std::chrono::steady_clock::now();
        if (status.state == link_state::connected) {
            // Each look that finds a connection restarts the file's clock. If the link is lost 40
            // seconds in and stays down, the wait ends soon after 50 seconds.
            unconnected_since = now;
        }
        // A file waits as long as the broker stays connected, while a live run stops at its fixed
        // deadline even if messages are still going out.
        if (file_mode ? now - unconnected_since > GIVE_UP_UNCONNECTED : now > live_deadline) {
            break;
        }
    }
    // The loop has done the waiting, so the stop is given no more time. The status it returns
    // holds the final counts for the reports below.
    const link_status last = stop_publishing(state_->link, std::chrono::milliseconds(0));
    if (last.spooled > 0) {
        report(state_->err, "publish: " + std::to_string(last.spooled) +
                                " messages wait in the spool for the next run");
    }
    if (last.dropped > 0) {
        report(state_->err,
               "publish: " + std::to_string(last.dropped) + " messages were dropped: " +
                   (last.spool_problem.empty() ? "the spool was full" : last.spool_problem));
        if (!last.unspooled_file.empty()) {
            report(state_->err, "publish: the blocks not spooled are listed in " +
                                    last.unspooled_file +
                                    " (station, first and last number a line); the log holds them");
        }
    }
    // Messages left in the spool count as a failure here, although the next run can still send
    // them.
    return last.spooled == 0 && last.dropped == 0;
}
