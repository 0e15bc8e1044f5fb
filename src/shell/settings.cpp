// SPDX-License-Identifier: GPL-3.0-or-later
// The settings loaded at start (the window positions and the modem type) and
// saved at exit (the positions), through the settings' rows.
#include "shell/settings.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/settings_store.h"
#include "displays/housekeeping_windows.h"

namespace {

struct position_pair {
    setting_id left;
    setting_id top;
    window_position window_positions::*window;
};

// The windows that remember their place besides the housekeeping windows,
// whose pairs are in their rows (displays/housekeeping_windows.h).
constexpr position_pair other_windows[] = {
    {setting_id::msg_left, setting_id::msg_top, &window_positions::msg},
    {setting_id::main_left, setting_id::main_top, &window_positions::main},
    {setting_id::play_left, setting_id::play_top, &window_positions::play},
    {setting_id::logging_left, setting_id::logging_top, &window_positions::logging},
    {setting_id::option_left, setting_id::option_top, &window_positions::option},
};

// Section "Windows", in the order its keys are written: the order of the
// settings (settings_schema.h). Reads do not depend on the order, so loading
// takes the same table.
constexpr auto position_pairs = [] {
    std::array<position_pair, std::size(other_windows) + HOUSEKEEPING_WINDOW_COUNT> pairs{};
    std::size_t count = 0;
    for (const position_pair& pair : other_windows) {
        pairs[count++] = pair;
    }
    for (const housekeeping_window& row : housekeeping_windows) {
        pairs[count++] = {row.position_left, row.position_top, row.position};
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const position_pair& a, const position_pair& b) { return a.left < b.left; });
    return pairs;
}();

}  // namespace

void load_settings() {
    install_port_mapping();
    for (const position_pair& pair : position_pairs) {
        window_position& position = positions.*pair.window;
        position.left = static_cast<std::int16_t>(read_setting(pair.left));
        position.top = static_cast<std::int16_t>(read_setting(pair.top));
    }
    // Only the two block lengths the modems send are allowed, so reception can
    // never write past rx_block whatever the file holds.
    intake.block_length = static_cast<std::uint16_t>(read_setting(setting_id::modem));
}

void save_settings() {
    settings_writer writer;
    for (const position_pair& pair : position_pairs) {
        const window_position& position = positions.*pair.window;
        writer.write(pair.left, position.left);
        writer.write(pair.top, position.top);
    }
    writer.report(windows.main_window);
}
