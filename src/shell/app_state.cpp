#include "shell/app_state.h"

#include <cstring>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/callbacks/app_callbacks.h"
#include "common/positions.h"
#include "common/settings_store.h"
#include "common/text_buffer.h"
#include "displays/decode_pass.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "intake/routed_block_hook.h"
#include "platform/comm.h"
#include "platform/window.h"
#include "recording/logging.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "resources/templates.h"
#include "shell/main_window.h"

void install_app_callbacks() {
    callbacks.log_block = log_block;
    callbacks.close_playback_file = close_playback_file;
    callbacks.open_graph_window = open_graph_window;
}

void reset_app_state() {
    close_log_file();
    close_playback_file();
    reset_windows();
    reset_comm();
    remove_all_routed_block_listeners();
    intake = {};
    displays = {};
    recording = {};
    graph = {};
    windows = {};
    positions = {};
    shell = {};
    unsaved_settings = {};
    install_port_mapping();
    std::memset(text_buffer, 0, sizeof text_buffer);
    install_zanvik_resources();
    install_app_callbacks();
}
