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

}  // namespace

bool rewind_graph_file(std::FILE* file) {
    forget_playback_offset();
    return std::fseek(file, 0, SEEK_SET) == 0;
}

bool read_graph_block(std::FILE* file, std::uint8_t* block) {
    return std::fread(block, 1, 512, file) == 512;
}

bool is_wod_block(const std::uint8_t* block) {
    return std::memcmp(block + WOD_MARK_OFFSET, WOD_MARK, sizeof WOD_MARK - 1) == 0;
}

void discard_samples() {
    graph.samples.clear();
    graph.samples.shrink_to_fit();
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
    if (graph.samples.empty()) {
        graph.selected_row = NO_ROW;
    }
    if (windows.graph_window != 0) {
        invalidate(windows.graph_window, true);
    }
}
