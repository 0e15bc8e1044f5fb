// SPDX-License-Identifier: GPL-3.0-or-later
// route_block of housekeeping blocks with the Status, Navigation, Power and
// Temperature windows open on the headless host, against the decoders'
// formatting alone: the same texts computed and formatted from the same
// blocks with the decoders' number formatter, into plain buffers.
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "decode_session.h"
#include "displays/decode_pass.h"
#include "displays/housekeeping_windows.h"
#include "intake/router.h"
#include "platform/user_actions.h"
#include "platform/window.h"
#include "support/bare_housekeeping.h"
#include "support/log_blocks.h"
#include "support/ratio_runner.h"

namespace {

void route_all(const std::vector<log_block>& blocks) {
    for (const log_block& block : blocks) {
        std::memcpy(intake.rx_block, block.data(), block.size());
        route_block();
    }
}

void format_all(const std::vector<log_block>& blocks, bare_housekeeping& texts) {
    for (const log_block& block : blocks) {
        texts.decode(block.data());
    }
}

// The four windows, opened from the control panel as a user opens them.
bool open_windows() {
    for (const housekeeping_window& window : housekeeping_windows) {
        user::click(windows.control_panel, window.panel_box);
        if (windows.*window.handle == 0) {
            return false;
        }
    }
    return true;
}

// The floor is only a floor if it makes the texts that the windows show.
bool same_texts(const bare_housekeeping& texts) {
    int slot = 0;
    for (const housekeeping_window& window : housekeeping_windows) {
        for (const value_field& field : section_of(window.section).fields) {
            const std::string shown = get_dlg_item_text(windows.*window.handle, field.id);
            if (shown != texts.field(slot).text) {
                std::fprintf(stderr, "field %d: the windows show \"%s\", the floor made \"%s\"\n",
                             slot, shown.c_str(), texts.field(slot).text);
                return false;
            }
            ++slot;
        }
    }
    return slot == BARE_FIELD_COUNT;
}

}  // namespace

int main(int argc, char** argv) {
    const bench_options bench = parse_bench_options(
        argc, argv, "Times route_block of housekeeping blocks against their formatting alone.");
    const std::vector<log_block> blocks = housekeeping_blocks(read_log_blocks(bench.file));
    if (blocks.empty()) {
        std::fprintf(stderr, "%s holds no housekeeping block\n", bench.file.c_str());
        return 1;
    }
    decode_session session;
    std::string error;
    if (!start_session(session, session_setup{}, error) || !open_windows()) {
        std::fprintf(stderr, "cannot start the decoders: %s\n", error.c_str());
        return 1;
    }
    // The message window shows nothing, as with its "Off" button.
    displays.message_type = 0;
    bare_housekeeping texts(number_text_formats);
    const ratio_figures figures = measure_ratio(
        bench.rounds, [&] { format_all(blocks, texts); }, [&] { route_all(blocks); });
    const bool same = same_texts(texts);
    end_session(session);
    if (!same) {
        return 1;
    }
    print_ratio("route_block, four windows / their formatting", 1.1, figures);
    return 0;
}
