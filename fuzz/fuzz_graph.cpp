// SPDX-License-Identifier: GPL-3.0-or-later
// The graph over a random log file: blocks built from a random header, some
// marked "Whole Orbit TLM" with random fields, some housekeeping blocks with
// random time stamps and channel bytes, some random bytes. The file is played
// back, the Playback window's "Graph" button opens the graph window, "&Load"
// lists the select-graph dialog's channels and sets, one entry is chosen
// (both extractions run, by channel row and by set) and the result is
// painted at a random size, with and without automatic scaling.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "graph/select_graph_dialog.h"
#include "platform/platform.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "resources/playback_ids.h"
#include "target_support.h"

namespace {

using block = std::array<std::uint8_t, DATA_BLOCK_SIZE>;

void put(block& b, std::size_t offset, const std::string& text) {
    std::memcpy(b.data() + offset, text.data(), std::min(text.size(), DATA_BLOCK_SIZE - offset));
}

// A text field: mostly digits of the field's kind, sometimes anything.
std::string field(FuzzedDataProvider& input, std::size_t length, const char* digits) {
    std::string text;
    const bool any = input.ConsumeIntegralInRange<int>(0, 7) == 0;
    for (std::size_t i = 0; i < length; ++i) {
        text += any ? static_cast<char>(input.ConsumeIntegral<std::uint8_t>())
                    : digits[input.ConsumeIntegralInRange<std::size_t>(0, std::strlen(digits) - 1)];
    }
    return text;
}

void random_bytes(FuzzedDataProvider& input, block& b, std::size_t from, std::size_t count) {
    const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(count);
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(from));
}

block wod_block(FuzzedDataProvider& input) {
    block b{};
    b[0] = input.ConsumeBool() ? 'O' : input.ConsumeIntegral<std::uint8_t>();
    put(b, 2, "Whole Orbit TLM");
    put(b, 37, field(input, 3, " 0123456789"));
    put(b, 59, " " + field(input, 3, "0123456789"));
    random_bytes(input, b, 64, input.ConsumeIntegralInRange<std::size_t>(0, 391));
    put(b, 455, field(input, 13, "0123456789/ "));
    for (std::size_t at : {471u, 473u, 502u, 504u}) {
        put(b, at, field(input, 2, "0123456789ABCDEFabcdef"));
    }
    return b;
}

block housekeeping_block(FuzzedDataProvider& input) {
    block b{};
    b[0] = input.ConsumeBool() ? 'Q' : 'Q' | BAD_CRC_FLAG;
    random_bytes(input, b, 384, input.ConsumeIntegralInRange<std::size_t>(0, 128));
    return b;
}

std::string write_log(FuzzedDataProvider& input) {
    const std::string path = fuzz::scratch_directory() + "/graph.DAT";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    fuzz::check(out != nullptr, "the log file is written");
    const int blocks = input.ConsumeIntegralInRange<int>(0, 24);
    for (int i = 0; i < blocks; ++i) {
        block b{};
        switch (input.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                b = wod_block(input);
                break;
            case 1:
                b = housekeeping_block(input);
                break;
            default:
                random_bytes(input, b, 0, DATA_BLOCK_SIZE);
                break;
        }
        std::fwrite(b.data(), 1, b.size(), out);
    }
    const std::vector<std::uint8_t> tail =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 3) * 100);
    std::fwrite(tail.data(), 1, tail.size(), out);
    std::fclose(out);
    return path;
}

// "&Load", then one entry of the list (or none) and OK, or Cancel.
void load(FuzzedDataProvider& input, headless_host& host) {
    const int choice = input.ConsumeIntegralInRange<int>(-1, 60);
    const bool ok = input.ConsumeIntegralInRange<int>(0, 7) != 0;
    host.answer_next_modal([choice, ok](hwnd dialog) {
        const window_record* list = find_window(get_dlg_item(dialog, SELECT_GRAPH_LIST));
        fuzz::check(list != nullptr && list->items.size() >= 42, "the 42 channels are listed");
        if (choice >= 0) {
            user::select_entry(dialog, SELECT_GRAPH_LIST,
                               choice % static_cast<int>(list->items.size()));
        }
        user::click(dialog, ok ? IDOK : IDCANCEL);
    });
    user::choose_menu_item(windows.graph_window, CMD_LOAD);
    host.pump();
}

void paint_at_random_size(FuzzedDataProvider& input, headless_host& host) {
    const int width = input.ConsumeIntegralInRange<int>(0, 2400);
    const int height = input.ConsumeIntegralInRange<int>(0, 1800);
    user::resize(windows.graph_window, width, height);
    host.surface.clear();
    host.pump();
    fuzz::check(graph.selected_row == NO_ROW || !graph.samples.empty(),
                "a row is selected only while there are samples");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static headless_host host;
    FuzzedDataProvider input(data, size);
    fuzz::fresh_state();
    fuzz::start_application(host);
    const std::string path = write_log(input);
    fuzz::check(open_playback_file(path), "the log file plays back");
    user::click(windows.playback_window, PLAYBACK_GRAPH_BUTTON);
    host.pump();
    fuzz::check(windows.graph_window != 0, "the Graph button opens the graph window");
    for (int step = 0; step < 6 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                load(input, host);
                break;
            case 1:
                user::choose_menu_item(windows.graph_window, CMD_AUTO_SCALE);
                break;
            case 2:
                user::click(windows.playback_window, PLAYBACK_NEXT_BUTTON);
                break;
            default:
                break;
        }
        paint_at_random_size(input, host);
    }
    user::click(windows.playback_window, PLAYBACK_END_BUTTON);
    host.pump();
    fuzz::check(windows.graph_window == 0 && windows.playback_window == 0,
                "ending the playback closes the graph");
    host.surface.clear();
    host.message_boxes.clear();
    fuzz::end_run();
    return 0;
}
