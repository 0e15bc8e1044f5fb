// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/extraction.h"

#include <cstring>

#include "common/app_windows.h"
#include "graph/graph_state.h"
#include "platform/window.h"
#include "recording/playback.h"
#include "recording/recording_state.h"

namespace {

constexpr char WOD_MARK[] = "Whole Orbit TLM";
constexpr std::size_t WOD_MARK_OFFSET = 2;
constexpr std::size_t RELEASE_EVERY = 8192;  // blocks
constexpr std::size_t PREFETCH_AHEAD = 16;   // blocks

}  // namespace

bool rewind_graph_file(std::FILE* file) {
    return std::fseek(file, 0, SEEK_SET) == 0;
}

graph_scan::graph_scan(std::FILE* file) : file_(file), view_(file) {
    readable_ = view_.mapped() || rewind_graph_file(file);
}

const std::uint8_t* graph_scan::next() {
    if (view_.mapped()) {
        if (index_ % RELEASE_EVERY == 0) {
            view_.release_before(index_);  // the pages passed, 4 MiB at a time
        }
        if (index_ + PREFETCH_AHEAD < view_.block_count()) {
            // A scan looks at a few bytes a block, 512 bytes apart: asked for
            // early, they are in the cache when the scan comes to them.
            __builtin_prefetch(view_.block(index_ + PREFETCH_AHEAD));
        }
        return index_ < view_.block_count() ? view_.block(index_++) : nullptr;
    }
    if (!readable_ || std::fread(block_, 1, sizeof block_, file_) != sizeof block_) {
        readable_ = false;
        return nullptr;
    }
    return block_;
}

bool is_wod_block(const std::uint8_t* block) {
    // The first byte alone tells most blocks apart, without a call of memcmp.
    return block[WOD_MARK_OFFSET] == WOD_MARK[0] &&
           std::memcmp(block + WOD_MARK_OFFSET, WOD_MARK, sizeof WOD_MARK - 1) == 0;
}

void discard_samples() {
    graph.samples.clear();
    graph.samples.shrink_to_fit();
    graph.gathered = 0;
    graph.selected_row = NO_ROW;
}

void extract_samples() {
    std::FILE* file = recording.playback_file;
    if (file != nullptr) {
        if (graph.wod_mode == 1) {
            extract_wod_samples(file, graph.wod_entry.c_str());
        } else {
            extract_housekeeping_samples(file);
        }
    }
    // Nothing gathered leaves no row selected, so the paint stays blank.
    if (graph.gathered == 0) {
        graph.selected_row = NO_ROW;
    }
    if (windows.graph_window != 0) {
        invalidate(windows.graph_window, true);
    }
}
