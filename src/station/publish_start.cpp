// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/publish_start.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "common/block.h"
#include "common/settings_file.h"
#include "platform/host.h"
#include "platform/profile.h"
#include "publish/block_messages.h"

// Builds publication up and takes it down around one publishing object. start_link comes first: it
// fills the address, station and link that start_block_publishing and watch_link then use. Blocks
// an earlier run listed as unspooled are sent again inside start_link, before this run's publisher
// exists. stop_publishing takes the parts away in the order their dependence demands: publisher,
// watch, link.
publish_request settings_publish_request(const std::string& program, const std::string& url,
                                         const std::string& station, const std::string& credentials,
                                         const std::string& ca_file) {
    publish_request request;
    request.url = url;
    request.station = station;
    request.credentials = credentials;
    request.ca_file = ca_file;
    request.program = program;
    request.settings_directory =
        std::filesystem::path(profile_path(SETTINGS_FILE)).parent_path().string();
    return request;
}

namespace {

// One line of "<spool>.unsent": "station first last INDEX LOG".
struct unsent_range {
    // index is the place of block first in the log, counted in blocks from 0: with index 5,
    // reading begins at byte 5 * DATA_BLOCK_SIZE.
    std::uint64_t first = 0, last = 0, index = 0;
    std::string log;
};

bool parse_unsent(const std::string& line, const std::string& station, unsent_range& range) {
    // The blank belongs to the comparison: without it station "GS1" would also take the lines of
    // "GS10".
    if (line.rfind(station + " ", 0) != 0) {
        return false;
    }
    std::istringstream in(line.substr(station.size() + 1));
    if (!(in >> range.first >> range.last >> range.index) || range.last < range.first) {
        return false;
    }
    // The log's path is the rest of the line, not one more word, so it may contain blanks.
    std::getline(in >> std::ws, range.log);
    return !range.log.empty();
}

// The range's blocks from its log, as raw messages behind the spool.
bool resend_range(const unsent_range& range, publishing& out) {
    std::ifstream log(range.log, std::ios::binary);
    log.seekg(static_cast<std::streamoff>(range.index * DATA_BLOCK_SIZE));
    // The messages are gathered first and published only when the whole range was read. A log that
    // ends early thus sends nothing, and its line can stay listed without the next start sending
    // part of it twice.
    std::vector<publish_message> messages;
    std::uint8_t bytes[DATA_BLOCK_SIZE];
    block_stamp stamp;
    stamp.station = out.station;
    // A list line holds no time, so the blocks of a range all carry the time of this resend.
    stamp.time = utc_time_text(std::chrono::system_clock::now());
    for (std::uint64_t n = range.first; n <= range.last; ++n) {
        if (!log.read(reinterpret_cast<char*>(bytes), DATA_BLOCK_SIZE)) {
            return false;
        }
        stamp.number = n;
        messages.push_back(raw_message(out.url.prefix, stamp, bytes));
    }
    for (publish_message& message : messages) {
        out.link->publish(std::move(message));
    }
    out.resent += messages.size();
    return true;
}

}  // namespace

void resend_unspooled(const std::string& list, publishing& out) {
    std::ifstream in(list);
    if (!in) {
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        unsent_range range;
        if (!parse_unsent(line, out.station, range) || !resend_range(range, out)) {
            // A line that does not parse or names another station is kept as well, not just one
            // whose log cannot be read.
            out.not_resent.push_back(line);
        }
    }
    // Closed before the same path is removed or rewritten below.
    in.close();
    // The blocks are in the link's hands now (and in the spool, should it
    // stop first); what could not be read stays listed, and is told.
    if (out.not_resent.empty()) {
        std::error_code ignored;
        std::filesystem::remove(list, ignored);
        return;
    }
    // Only the failed lines are written back, so the next start with this spool tries them again
    // and leaves out the ranges already handed over.
    std::ofstream rest(list, std::ios::trunc);
    for (const std::string& kept : out.not_resent) {
        rest << kept << '\n';
    }
}

// Each check returns at its first failure with the message in error. out is not touched until the
// link has started, so after a failure it still holds no link and the caller can drop it.
bool start_link(const publish_request& request, publishing& out, std::string& error) {
    link_config config;
    if (!parse_mqtt_url(request.url, config.url, error)) {
        return false;
    }
    const std::string station = request.station.empty() ? host_station_name() : request.station;
    if (!valid_station_name(station, error)) {
        return false;
    }
    if (!request.credentials.empty()) {
        mqtt_credentials credentials;
        if (!read_credentials(request.credentials, credentials, error)) {
            return false;
        }
        config.credentials = credentials;
    }
    if (!check_ca_file(config.url, request.ca_file, error)) {
        return false;
    }
    config.ca_file = request.ca_file;
    config.client_id = unique_client_id(station);
    config.presence_topic = presence_topic(config.url.prefix, station);
    const std::filesystem::path folder =
        std::filesystem::path(request.settings_directory) / "spool";
    std::error_code ignored;
    // With an error code the call does not throw: a folder that cannot be made does not end the
    // start here.
    std::filesystem::create_directories(folder, ignored);
    // Program "zanvik" and station "GS1" give spool/zanvik-GS1.spool, with the list of unspooled
    // ranges beside it as zanvik-GS1.spool.unsent. Another program or station name gets a spool of
    // its own.
    config.spool_path = (folder / (request.program + "-" + station + ".spool")).string();
    if (request.watch_presence) {
        // "+" is the MQTT wildcard for one topic level, here standing for the station name.
        config.subscriptions = {presence_topic(config.url.prefix, "+")};
    }
    config.log_path = request.log_path;
    config.log_first_block = request.log_first_block;
    auto link = std::make_unique<mqtt_link>(config);
    if (!link->start(error)) {
        return false;
    }
    out.url = config.url;
    out.station = station;
    out.link = std::move(link);
    // Runs last because resending reads the address prefix and station from out and publishes
    // through out.link.
    resend_unspooled(config.spool_path + ".unsent", out);
    return true;
}

// start_link must have succeeded before this, since the publisher is built on *out.link.
void start_block_publishing(publishing& out, std::function<void(block_record&)> read_record,
                            std::function<std::uint64_t()> block_number,
                            std::function<bool()> live) {
    publisher_setup setup;
    setup.prefix = out.url.prefix;
    setup.station = out.station;
    setup.read_record = std::move(read_record);
    setup.block_number = std::move(block_number);
    setup.live = std::move(live);
    out.publisher = std::make_unique<block_publisher>(*out.link, std::move(setup));
}

// The watch keeps a bare pointer to the link, so it has to be removed before the link is
// destroyed; stop_publishing does so. on_status must be callable, while on_received may be empty:
// what arrived is then taken from the link and dropped.
void watch_link(publishing& out, std::function<void(const link_status&)> on_status,
                std::function<void(std::vector<received_message>&)> on_received) {
    mqtt_link* link = out.link.get();
    out.watched_descriptor = link->event_descriptor();
    watch_descriptor(out.watched_descriptor, [link, on_status, on_received] {
        std::vector<received_message> received = link->take_received();
        if (on_received && !received.empty()) {
            on_received(received);
        }
        on_status(link->status());
    });
    // Reports once right away, so the caller has a status to show before the first change.
    on_status(link->status());
}

// The publisher goes first, so no new block joins the queue during the flush, and the watch goes
// before the link it points to. A second call finds neither descriptor nor link and returns a
// default status.
link_status stop_publishing(publishing& out, std::chrono::milliseconds flush_timeout) {
    out.publisher.reset();
    if (out.watched_descriptor >= 0) {
        unwatch_descriptor(out.watched_descriptor);
        out.watched_descriptor = -1;
    }
    if (!out.link) {
        return {};
    }
    out.link->flush(flush_timeout);
    out.link->stop();
    // Read after the stop, to include its outcome, and before the reset destroys the link.
    const link_status last = out.link->status();
    out.link.reset();
    return last;
}
