// SPDX-License-Identifier: GPL-3.0-or-later
// The settings loaded at start (the window positions and the modem type) and
// saved at exit (the positions), through the settings' rows.
#include "shell/settings.h"

#include "common/app_windows.h"
#include "common/block.h"
#include "common/settings_store.h"

namespace {

struct position_pair {
    setting_id left;
    setting_id top;
    window_position window_positions::*window;
};

// Section "Windows", in the order its keys are written. Reads do not depend on
// the order, so loading takes the same table.
constexpr position_pair position_pairs[] = {
    {setting_id::msg_left, setting_id::msg_top, &window_positions::msg},
    {setting_id::nav_left, setting_id::nav_top, &window_positions::nav},
    {setting_id::com_left, setting_id::com_top, &window_positions::com},
    {setting_id::pwr_left, setting_id::pwr_top, &window_positions::pwr},
    {setting_id::temp_left, setting_id::temp_top, &window_positions::temp},
    {setting_id::main_left, setting_id::main_top, &window_positions::main},
    {setting_id::play_left, setting_id::play_top, &window_positions::play},
    {setting_id::logging_left, setting_id::logging_top, &window_positions::logging},
    {setting_id::option_left, setting_id::option_top, &window_positions::option},
};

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
