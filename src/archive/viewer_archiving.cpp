// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/viewer_archiving.h"

#include <unistd.h>

#include <climits>
#include <memory>

#include "archive/archive_store.h"
#include "archive/archive_time.h"
#include "archive/archive_writer.h"
#include "archive/record_adapter.h"
#include "common/app_teardown.h"
#include "common/app_windows.h"
#include "common/archive_switch.h"
#include "common/settings_store.h"
#include "displays/decode_pass.h"
#include "intake/routed_block_hook.h"
#include "platform/host.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "recording/recording_state.h"

namespace {

// Written by start_, stop_ and switch_viewer_archiving; the counters by the
// listener, once per live block.
struct viewer_archive_state {
    std::unique_ptr<archive_writer> writer;
    std::string station;
    int listener = -1;
    std::uint64_t live_blocks = 0;
    // The status().changes value tell_trouble last handled; it keeps a wake-up without a new
    // change from opening another box.
    std::uint64_t told_changes = 0;
};
// Null while archiving is off. Starting twice or stopping twice therefore does nothing, but
// archive_routed and tell_trouble dereference it untested and must be registered only while it is
// set.
std::unique_ptr<viewer_archive_state> viewer;

// The [Publish] station, the one the viewer publishes as; else the host's short name.
std::string station_name() {
    const std::string published = read_setting_text(setting_id::publish_station);
    if (!published.empty()) {
        return published;
    }
    // Zeroed and one byte longer than gethostname may fill, so the name stays terminated even when
    // cut.
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "station";
    }
    const std::string host(name);
    // "rx.local" gives "rx"; without a dot, find returns npos and substr keeps the whole name.
    return host.substr(0, host.find('.'));
}

void archive_routed(const routed_block& routed) {
    if (recording.playback_file != nullptr) {
        return;  // played back: the log holds it
    }
    archived_block block;
    std::copy(routed.bytes, routed.bytes + DATA_BLOCK_SIZE, block.bytes.begin());
    fill_decoded_part(displays.record, block);
    block.station = viewer->station;
    block.source = source_kind::live;
    block.source_name = "viewer";
    // Incremented first, so numbering starts at 1, and at 1 again after each restart, which builds
    // a new state.
    block.source_block = ++viewer->live_blocks;
    block.time_ms = archive_now_ms();
    viewer->writer->add(std::move(block));
}

// From the loop: the writer's state changed.
void tell_trouble() {
    viewer->writer->drain_events();
    const archive_writer_status status = viewer->writer->status();
    if (status.changes == viewer->told_changes) {
        return;
    }
    // Noted before the box opens, so a call arriving meanwhile finds this change already told. A
    // recovery is noted too, but shows no box.
    viewer->told_changes = status.changes;
    if (status.failing) {
        message_box(windows.control_panel,
                    "Blocks are not archived: " + status.message +
                        ".\nReception and logging go on; archiving resumes when it can.",
                    "Archive", MB_OK | MB_ICONEXCLAMATION);
    }
}

void start_archiving() {
    if (viewer != nullptr) {
        return;
    }
    auto state = std::make_unique<viewer_archive_state>();
    std::string location = read_setting_text(setting_id::archive_path);
    state->writer =
        std::make_unique<archive_writer>(location.empty() ? default_archive_path() : location);
    state->station = station_name();
    // Must precede the two registrations below: both callbacks reach the writer through viewer.
    viewer = std::move(state);
    viewer->listener = add_routed_block_listener(archive_routed);
    watch_descriptor(viewer->writer->event_descriptor(), tell_trouble);
    add_app_teardown(stop_viewer_archiving);  // the application's reset ends it too
}

}  // namespace

void start_viewer_archiving() {
    // Installed even when the setting is off, so that archiving can be switched on later.
    archive_option.changed = [](bool enabled) {
        if (enabled) {
            start_archiving();
        } else {
            stop_viewer_archiving();
        }
    };
    if (read_setting(setting_id::archive_enabled) != 0) {
        start_archiving();
    }
}

void stop_viewer_archiving() {
    if (viewer == nullptr) {
        return;
    }
    // Both callbacks are detached before the writer stops, so neither can reach it once viewer is
    // reset. The descriptor comes from the writer, which must still exist here.
    remove_routed_block_listener(viewer->listener);
    unwatch_descriptor(viewer->writer->event_descriptor());
    viewer->writer->stop();
    viewer.reset();
}
