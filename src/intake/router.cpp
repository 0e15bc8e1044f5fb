// SPDX-License-Identifier: GPL-3.0-or-later
// The router: every completed block, live or played back, reaches the
// displays through here, with its checksum result shown on the control panel.
#include "intake/router.h"

#include <cstring>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/block_types.h"
#include "common/panel_controls.h"
#include "displays/decode_pass.h"
#include "displays/display_windows.h"
#include "intake/routed_block_hook.h"
#include "platform/window.h"

void route_block() {
    std::uint8_t as_logged[DATA_BLOCK_SIZE];
    std::memcpy(as_logged, intake.rx_block, DATA_BLOCK_SIZE);
    const bool failed = block_failed(intake.rx_block);
    const char* crc_text = failed ? "Fail" : "OK";
    set_dlg_item_text(windows.control_panel, PANEL_CRC_FIELD, crc_text);
    displays.record.crc_text = crc_text;
    // The flag is only for the log and the filters; the displays see the type.
    intake.rx_block[0] &= static_cast<std::uint8_t>(~BAD_CRC_FLAG);

    std::memcpy(intake.message_block, intake.rx_block, DATA_BLOCK_SIZE);
    show_message_block();

    if (intake.rx_block[0] == HOUSEKEEPING_TYPE) {
        std::memcpy(intake.housekeeping_block, intake.rx_block, DATA_BLOCK_SIZE);
        decode_housekeeping();
    }
    intake.rx_count = 0;
    notify_block_routed({as_logged, failed});
}

void show_block_type_text(std::string_view text) {
    set_dlg_item_text(windows.control_panel, PANEL_BLOCK_FIELD, text);
    displays.record.set_type(text);
}
