// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/app_state.h"

#include <utility>

#include "common/app_teardown.h"
#include "common/app_windows.h"
#include "common/archive_switch.h"
#include "common/block.h"
#include "common/callbacks/app_callbacks.h"
#include "common/positions.h"
#include "common/settings_store.h"
#include "displays/decode_pass.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "intake/routed_block_hook.h"
#include "platform/comm.h"
#include "platform/window.h"
#include "recording/logging.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "records/raw_texts.h"
#include "resources/templates.h"
#include "shell/main_window.h"
#include "shell/port_mapping.h"

void install_app_callbacks() {
    callbacks.log_block = log_block;
    callbacks.close_playback_file = close_playback_file;
    callbacks.open_graph_window = open_graph_window;
}

namespace {

// Ends everything the application holds: files, windows, ports, listeners and
// what is kept above the application, then gives every subsystem's state
// (each one struct, named here and nowhere else) its fresh value.
void destroy_app_context() {
    run_app_teardowns();
    close_log_file();
    close_playback_file();
    reset_windows();
    reset_comm();
    remove_all_routed_block_listeners();
    intake = {};
    // The decode pass's texts by raw bytes are a cache that no state changes
    // (records/raw_texts.h): kept, so that a fresh run does not make and fill
    // a table per field again.
    raw_texts texts = std::move(displays.record.texts);
    displays = {};
    displays.record.texts = std::move(texts);
    recording = {};
    graph = {};
    windows = {};
    positions = {};
    shell = {};
    unsaved_settings = {};
    archive_option = {};
    callbacks = {};
    forget_chosen_port_devices();
    set_com_port_mapping({});
}

// What a fresh application installs: its resources, the calls against the
// layers and the port mapping of its settings.
void create_app_context() {
    install_zanvik_resources();
    install_app_callbacks();
    install_port_mapping();
}

}  // namespace

void reset_app_state() {
    destroy_app_context();
    create_app_context();
}
