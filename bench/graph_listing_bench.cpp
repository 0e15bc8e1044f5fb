// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window's "&Load" listing the WOD sets of files from 875 to
// 28,000 sets (every WOD block a set of its own, the blocks between them as
// the base log has them), against reading the same file block by block with
// stdio. The listing looks at every block once; a linear listing keeps the
// same ratio to that read at every size, and the growth line shows both
// times rising with the file alike.
#include <cstdio>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "decode_session.h"
#include "graph/select_graph_dialog.h"
#include "platform/messages.h"
#include "platform/user_actions.h"
#include "platform/window.h"
#include "recording/playback.h"
#include "resources/graph_menu_ids.h"
#include "resources/playback_ids.h"
#include "support/grown_logs.h"
#include "support/log_blocks.h"
#include "support/ratio_runner.h"

namespace {

void read_file(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return;
    }
    std::setvbuf(in, nullptr, _IOFBF, 1 << 16);  // stdio's cheapest: few, large reads
    unsigned char block[512];
    while (std::fread(block, 1, sizeof block, in) == sizeof block) {
    }
    std::fclose(in);
}

// "&Load", cancelled once the list is made; the number of entries listed.
std::size_t load_listing(decode_session& session, hwnd window) {
    std::size_t listed = 0;
    session.host->answer_next_modal([&](hwnd dialog) {
        listed = find_window(get_dlg_item(dialog, SELECT_GRAPH_LIST))->items.size();
        user::click(dialog, IDCANCEL);
    });
    user::choose_menu_item(window, CMD_LOAD);
    return listed;
}

struct growth_point {
    std::size_t sets;
    ratio_figures figures;
};

bool measure_size(const bench_options& bench, const std::vector<log_block>& base, std::size_t sets,
                  std::vector<growth_point>& growth) {
    const std::string path = bench.file + ".sets.DAT";
    const std::size_t blocks = write_wod_sets_log(base, sets, path);
    decode_session session;
    std::string error;
    if (blocks == 0 || !start_session(session, session_setup{}, error) ||
        !open_playback_file(path)) {
        std::fprintf(stderr, "cannot make or play a file of %zu WOD sets %s\n", sets,
                     error.c_str());
        std::remove(path.c_str());
        return false;
    }
    user::click(windows.playback_window, PLAYBACK_GRAPH_BUTTON);
    const hwnd window = windows.graph_window;
    const bool all_listed = window != 0 && load_listing(session, window) == 42 + sets;
    const ratio_figures figures = measure_ratio(
        bench.rounds, [&] { read_file(path); }, [&] { load_listing(session, window); });
    end_session(session);
    std::remove(path.c_str());
    if (!all_listed) {
        std::fprintf(stderr, "the list does not hold the %zu sets of the file\n", sets);
        return false;
    }
    char name[96];
    std::snprintf(name, sizeof name, "graph listing, %zu WOD sets (%zu blocks) / read", sets,
                  blocks);
    print_ratio(name, 1.2, figures);
    growth.push_back({sets, figures});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bench_options bench = parse_bench_options(
        argc, argv,
        "Times the graph's WOD listing from 875 to 28,000 sets against reading the file.");
    const std::vector<log_block> base = read_log_blocks(bench.file);
    const std::vector<std::size_t> sizes = bench.quick
                                               ? std::vector<std::size_t>{50, 200}
                                               : std::vector<std::size_t>{875, 3500, 14000, 28000};
    std::vector<growth_point> growth;
    for (const std::size_t sets : sizes) {
        if (!measure_size(bench, base, sets, growth)) {
            return 1;
        }
    }
    const growth_point& first = growth.front();
    const growth_point& last = growth.back();
    std::printf("graph listing growth, %zu to %zu sets (x%.0f): listing x%.1f, read x%.1f\n",
                first.sets, last.sets, static_cast<double>(last.sets) / first.sets,
                last.figures.measured_median_ms / first.figures.measured_median_ms,
                last.figures.floor_median_ms / first.figures.floor_median_ms);
    return 0;
}
