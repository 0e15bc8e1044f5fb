// SPDX-License-Identifier: GPL-3.0-or-later
// The graph over a random log file: blocks built from a random header, some
// marked "Whole Orbit TLM" with random fields, some housekeeping blocks with
// random time stamps and channel bytes, some random bytes. The file is played
// back, the Playback window's "Graph" button opens the graph window, "&Load"
// lists the select-graph dialog's channels and sets, one entry is chosen
// (both extractions run, by channel row and by set) and the result is
// painted at a random size, with and without automatic scaling. The File
// menu saves what is drawn as CSV, PNG or PDF (a picture through a writer
// that fails or writes a few bytes, as the host's may), to a name with or
// without its extension, in the scratch directory or in one that is missing.
//
// Promises checked: a CSV saved holds exactly the plotted samples as
// graph_csv writes them; a save that fails says so in one "File Error" box
// and leaves no file under the name; a save that succeeds is "&Save"'s name.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "graph/graph_csv.h"
#include "graph/graph_state.h"
#include "graph/graph_table.h"
#include "graph/graph_window.h"
#include "graph/select_graph_dialog.h"
#include "platform/platform.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "resources/graph_menu_ids.h"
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

std::string file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "Save &as..." (or "&Save") with a name of the input's choosing.
void save(FuzzedDataProvider& input, headless_host& host) {
    static const char* const names[] = {"graph.csv", "graph.CSV", "graph.png",        "graph.pdf",
                                        "graph",     "graph.txt", "missing/graph.csv"};
    const std::string name =
        names[input.ConsumeIntegralInRange<std::size_t>(0, std::size(names) - 1)];
    const std::string directory = fuzz::fresh_directory("saved");
    const int type = input.ConsumeIntegralInRange<int>(-1, 3);
    const bool picture_fails = input.ConsumeBool();
    host.pictures = [picture_fails](hwnd, picture_format, const std::string& path,
                                    std::string& error) {
        if (picture_fails) {
            error = "no room for the picture";
            return false;
        }
        std::ofstream(path, std::ios::binary) << "picture";
        return true;
    };
    host.save_answers.push_back(save_file_choice{directory + "/" + name, type});
    host.save_requests.clear();
    host.message_boxes.clear();
    const bool again = input.ConsumeBool() && !graph.saved_path.empty();
    const std::string before = graph.saved_path;
    user::choose_menu_item(windows.graph_window, again ? CMD_SAVE : CMD_SAVE_AS);
    host.pump();
    host.save_answers.clear();
    if (!again && host.save_requests.empty()) {
        // The menu greys its save commands while no graph is drawn.
        fuzz::check(graph.saved_path == before && host.message_boxes.empty(),
                    "a greyed command saves nothing");
        return;
    }
    const bool failed = !host.message_boxes.empty();
    if (failed) {
        fuzz::check(
            host.message_boxes.size() == 1 && host.message_boxes.front().caption == "File Error",
            "a failed save says so once");
        fuzz::check(graph.saved_path == before, "a failed save keeps the name saved before");
    }
    if (again || failed) {
        return;
    }
    const std::string& saved = graph.saved_path;
    fuzz::check(saved.rfind(directory + "/" + name, 0) == 0,
                "the save keeps the name asked for: " + saved + " for " + name);
    if (saved.size() > 4 && saved.compare(saved.size() - 4, 4, ".csv") == 0) {
        fuzz::check(file_bytes(saved) == graph_csv(plotted_table()),
                    "the CSV holds the plotted samples");
    }
}

void check_no_partial_file() {
    std::error_code ignored;
    const std::string directory = fuzz::scratch_directory() + "/saved";
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored)) {
        const std::string file = entry.path().filename().string();
        fuzz::check(file.rfind("graph", 0) == 0, "no temporary file stays behind: " + file);
    }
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
    for (int step = 0; step < 8 && input.remaining_bytes() > 0; ++step) {
        switch (input.ConsumeIntegralInRange<int>(0, 4)) {
            case 0:
                load(input, host);
                break;
            case 1:
                user::choose_menu_item(windows.graph_window, CMD_AUTO_SCALE);
                break;
            case 2:
                user::click(windows.playback_window, PLAYBACK_NEXT_BUTTON);
                break;
            case 3:
                save(input, host);
                check_no_partial_file();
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
    host.save_requests.clear();
    host.pictures = nullptr;
    fuzz::end_run();
    return 0;
}
