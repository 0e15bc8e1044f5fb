// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/viewer_publishing.h"

#include "common/app_teardown.h"
#include "common/app_windows.h"
#include "displays/decode_pass.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "publish/publish_settings.h"
#include "publish/publish_window.h"
#include "recording/recording_state.h"
#include "station/publish_start.h"

namespace {

// Runs the viewer's one publishing session, which exists exactly while viewer is not null.
// Starting builds the session aside and moves it into viewer only once the link runs; the window,
// the publisher and the watch follow in that order. The callbacks for block numbers and presence
// read viewer, so it must be set before they are installed and outlive them. Stopping therefore
// resets it last.
constexpr auto EXIT_FLUSH = std::chrono::seconds(2);

// The viewer's publishing. Written by start_ and stop_viewer_publishing; the
// counter by the publisher, once per live block.
struct viewer_publishing_state {
    publishing link;
    std::uint64_t live_blocks = 0;
};
std::unique_ptr<viewer_publishing_state> viewer;

std::uint64_t block_number() {
    // Played back: the block's number in the file; live: its arrival count.
    if (recording.playback_file != nullptr) {
        return recording.playback_position;
    }
    // Counts before returning, so the first live block is number 1; the count starts anew with
    // each session. Every call advances it, so it must not be called just to look at the number.
    return ++viewer->live_blocks;
}

// Every station's presence, the viewer's own among them, in the window.
void show_presence(std::vector<received_message>& messages) {
    for (const received_message& message : messages) {
        std::string station, state;
        if (read_presence(viewer->link.url.prefix, message.topic, message.payload, station,
                          state)) {
            show_station_presence(station, state);
        }
    }
}

void refuse(const std::string& error) {
    message_box(windows.control_panel, "Blocks are not published: " + error, "Publish",
                MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

bool start_viewer_publishing() {
    const publish_settings settings = read_publish_settings();
    // An empty address means publishing is switched off, so no message is shown. A call during a
    // running session leaves that session as it is.
    if (settings.url.empty() || viewer != nullptr) {
        return false;
    }
    publish_request request = settings_publish_request("zanvik", settings.url, settings.station,
                                                       settings.credentials, settings.ca_file);
    request.watch_presence = true;
    auto state = std::make_unique<viewer_publishing_state>();
    std::string error;
    if (!start_link(request, state->link, error)) {
        refuse(error);
        return false;
    }
    viewer = std::move(state);
    add_app_teardown(stop_viewer_publishing);  // the application's reset ends it too
    // Opened before watch_link, which calls show_link_status at once.
    open_publish_window(viewer->link.station, viewer->link.url.text());
    // The publisher fetches the record through this callback, and a block counts as live while no
    // playback file is open.
    start_block_publishing(
        viewer->link, [](block_record& record) { record = record_of(current_record(), 0); },
        block_number, [] { return recording.playback_file == nullptr; });
    watch_link(viewer->link, show_link_status, show_presence);
    return true;
}

// Also registered as a teardown, so it may run again after an explicit stop; the null check makes
// the second call do nothing.
void stop_viewer_publishing() {
    if (viewer == nullptr) {
        return;
    }
    stop_publishing(viewer->link, EXIT_FLUSH);
    close_publish_window();
    viewer.reset();
}
