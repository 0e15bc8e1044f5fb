// SPDX-License-Identifier: GPL-3.0-or-later
// Starting and stopping publication, the same for the viewer and for
// zanvik-decode: the broker address and the credentials file are checked,
// the spool is opened under the settings directory, the link's thread starts
// and the router's blocks go to it. The caller's loop hears of the link's
// status through a descriptor watch.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/mqtt_link.h"
#include "publish/block_publisher.h"

struct publish_request {
    std::string url;
    std::string station;      // "" for the host name
    std::string credentials;  // a file holding user:password, or ""
    std::string ca_file;
    std::string program;             // names the spool: "<program>-<station>.spool"
    std::string settings_directory;  // the spool lives in its "spool" folder
    // The log of this run's raw blocks (link_config's): blocks that an
    // outage left out of the spool are listed with it and sent again.
    std::string log_path;
    std::uint64_t log_first_block = 0;
    // Subscribes to every station's presence ("<prefix>/status/+").
    bool watch_presence = false;
};

// A request whose spool lives under the user's settings directory.
publish_request settings_publish_request(const std::string& program, const std::string& url,
                                         const std::string& station, const std::string& credentials,
                                         const std::string& ca_file);

struct publishing {
    mqtt_url url;
    std::string station;
    std::unique_ptr<mqtt_link> link;
    std::unique_ptr<block_publisher> publisher;
    int watched_descriptor = -1;
    // At the start: raw blocks that an earlier run could not spool, sent
    // again from their log, and the ranges that could not be (one line each).
    std::uint64_t resent = 0;
    std::vector<std::string> not_resent;
};

// Sends again the raw blocks listed in `list` ("<spool>.unsent") for this
// station, from their log, and removes the list (start_link calls it).
void resend_unspooled(const std::string& list, publishing& out);
// Checks the request and starts the link; nothing is published yet (but
// the blocks an earlier run could not spool). False with a one-line message.
bool start_link(const publish_request& request, publishing& out, std::string& error);
// From now on every routed block is published.
// `live` says whether the block routed last came from the modem (null: all).
void start_block_publishing(publishing& out, std::function<void(block_record&)> read_record,
                            std::function<std::uint64_t()> block_number,
                            std::function<bool()> live = nullptr);
// Calls on_status on the loop's thread whenever the link's status changes;
// on_received also gets what arrived for a subscription.
void watch_link(publishing& out, std::function<void(const link_status&)> on_status,
                std::function<void(std::vector<received_message>&)> on_received = nullptr);
// Stops listening, waits up to flush_timeout for the broker to take what is
// queued, then stops the link; what is left stays in the spool. The status at
// the end.
link_status stop_publishing(publishing& out, std::chrono::milliseconds flush_timeout);
