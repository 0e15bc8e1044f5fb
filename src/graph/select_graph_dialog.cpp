// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog keeps no state: it is built anew, and the file scanned again,
// each time it opens.
#include "graph/select_graph_dialog.h"

#include <cstdio>
#include <string>

#include "common/block.h"
#include "graph/extraction.h"
#include "graph/graph_state.h"
#include "graph/list_prefix_index.h"
#include "graph/select_graph_list.h"
#include "graph/wod_channels.h"
#include "graph/wod_entry.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "recording/recording_state.h"

namespace {

constexpr std::uint16_t FIRST_WOD_ROW = WOD_CHANNEL_COUNT;  // rows 1 to 42 are listed

void list_channels(hwnd dialog, list_prefix_index& listed) {
    for (std::size_t row = 1; row < WOD_CHANNEL_COUNT; ++row) {
        list_add(dialog, SELECT_GRAPH_LIST, wod_channels[row].name);
        listed.add(wod_channels[row].name);
    }
}

// Each good WOD block's set, listed once in the order of its first block.
// "Listed once" is the list box's prefix search ignoring case; the index
// answers it in one look-up, so a file of many sets lists in linear time.
void list_wod_sets(hwnd dialog, std::FILE* file, list_prefix_index& listed) {
    graph_scan scan(file);
    while (const std::uint8_t* block = scan.next()) {
        if (block_failed(block) || !is_wod_block(block)) {
            continue;
        }
        const std::string entry = wod_entry_text(block);
        if (!listed.has_entry_beginning_with(entry)) {
            list_add(dialog, SELECT_GRAPH_LIST, entry.c_str());
            listed.add(entry);
        }
    }
}

void on_init(hwnd dialog) {
    list_prefix_index listed;
    list_channels(dialog, listed);
    if (recording.playback_file != nullptr && graph.list_wod_sets) {
        list_wod_sets(dialog, recording.playback_file, listed);
    }
}

void on_ok(hwnd dialog) {
    const lresult position = send_dlg_item_message(dialog, SELECT_GRAPH_LIST, LB_GETCURSEL, 0, 0);
    if (position == LB_ERR || position < 0) {
        return;  // nothing chosen: the dialog stays open
    }
    discard_samples();
    const auto row = static_cast<std::uint16_t>(position + 1);
    if (row < FIRST_WOD_ROW) {
        graph.selected_row = row;
        graph.wod_mode = 0;
    } else {
        // Extraction reads the set's channel field and label from the entry;
        // it selects the row from the block's channel number.
        char entry[256];
        list_get_text(dialog, SELECT_GRAPH_LIST, static_cast<int>(position), entry, sizeof entry);
        graph.wod_entry = entry;
        graph.wod_mode = 1;
    }
    extract_samples();
    end_dialog(dialog, 1);
}

}  // namespace

lresult select_graph_dialog_proc(hwnd dialog, unsigned message, wparam wp, lparam) {
    switch (message) {
        case WM_INITDIALOG:
            on_init(dialog);
            return 1;
        case WM_COMMAND:
            if (low_word(wp) == IDOK) {
                on_ok(dialog);
            } else if (low_word(wp) == IDCANCEL) {
                end_dialog(dialog, 1);
            }
            return 1;  // list notifications, double clicks included, are ignored
        default:
            return 0;
    }
}
