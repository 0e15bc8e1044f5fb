// SPDX-License-Identifier: GPL-3.0-or-later
// A block from outside, 512 bytes (or 514 with its CRC), through route_block
// and the decode pass, with every display window open, on the main or the
// events frame, and the message window on each of its types.
//
// Input: one byte of settings, then the blocks (up to four, each padded
// with zeros). Settings: bit 0 the "Events" box; bits 1-3 the message
// window's radio button; bit 4 a Mk II modem (514-byte blocks, CRC checked
// as reception checks it); bit 5 a correct CRC appended instead of the
// input's two bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/panel_controls.h"
#include "intake/router.h"
#include "platform/platform.h"
#include "target_support.h"

namespace {

constexpr int message_radios[] = {119, 111, 113, 114, 116, 117, 118};  // Off, Raw, K, M, Y, L, N
constexpr int window_boxes[] = {PANEL_STATUS_BOX, PANEL_NAV_BOX, PANEL_POWER_BOX, PANEL_TEMP_BOX};

void open_windows(std::uint8_t settings) {
    for (int box : window_boxes) {
        user::click(windows.control_panel, box);
    }
    user::click(windows.control_panel, message_radios[((settings >> 1) & 7) % 7]);
    if ((settings & 1) != 0) {
        user::click(windows.control_panel, PANEL_EVENTS_BOX);
    }
}

// What reception does with a complete block, then the router.
void route(const std::uint8_t* bytes, std::size_t size, std::uint8_t settings) {
    const bool mk2 = (settings & 0x10) != 0;
    std::memset(intake.rx_block, 0, WIRE_BLOCK_SIZE);
    std::memcpy(intake.rx_block, bytes, size);
    if (mk2 && (settings & 0x20) != 0) {
        const std::uint16_t crc = fuzz::block_crc(intake.rx_block);
        intake.rx_block[512] = static_cast<std::uint8_t>(crc >> 8);
        intake.rx_block[513] = static_cast<std::uint8_t>(crc & 0xFF);
    }
    if (mk2 && !crc_block_ok(intake.rx_block)) {
        intake.rx_block[0] |= BAD_CRC_FLAG;
    }
    const bool failed = block_failed(intake.rx_block);
    route_block();
    const std::string crc = get_dlg_item_text(windows.control_panel, PANEL_CRC_FIELD);
    fuzz::check(crc == (failed ? "Fail" : "OK"), "the CRC field tells the block's state");
    fuzz::check((intake.message_block[0] & BAD_CRC_FLAG) == 0, "the displays see no flag");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    static headless_host host;
    fuzz::fresh_state();
    fuzz::start_application(host);
    const std::uint8_t settings = data[0];
    intake.block_length = (settings & 0x10) != 0 ? 514 : 512;
    open_windows(settings);
    host.pump();
    const std::size_t length = intake.block_length;
    std::size_t at = 1;
    for (int block = 0; block < 4 && (block == 0 || at < size); ++block) {
        const std::size_t take = std::min(length, size - at);
        route(data + at, take, settings);
        at += take;
        host.surface.clear();
        host.pump();
    }
    fuzz::end_application_run(host);
    return 0;
}
