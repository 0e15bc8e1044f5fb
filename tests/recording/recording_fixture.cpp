// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_fixture.h"

#include <stdlib.h>

#include <cstring>
#include <fstream>

#include "common/app_windows.h"
#include "common/block.h"
#include "displays/decode_pass.h"
#include "recording/logging.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "resources/templates.h"
#include "shell/main_window.h"
#include "shell/settings.h"

namespace recording_test {

// Gives the recording tests block files on disk and an application driven through a memory modem.
// SetUp makes the directory, profile and port ready before start_application runs, since the
// launch opens that port. Blocks then enter through receive_block, which feeds the modem and pumps
// the host, so a test can read the result as soon as the call returns.
std::vector<std::uint8_t> make_block(std::uint8_t type, std::uint8_t fill) {
    std::vector<std::uint8_t> block(DATA_BLOCK_SIZE, fill);
    block[0] = type;
    return block;
}

void write_blocks(const fs::path& path, const std::vector<std::uint8_t>& types, bool append) {
    std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    std::size_t number = 1;
    for (std::uint8_t type : types) {
        std::vector<std::uint8_t> block = make_block(type, 0x55);
        // The number starts at 1 in each call and is stored low byte first: block 300 gets 0x2C
        // and 0x01. An appending call starts again at 1.
        block[1] = static_cast<std::uint8_t>(number & 0xFF);
        block[2] = static_cast<std::uint8_t>(number >> 8);
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size()));
        ++number;
    }
}

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void recording_fixture::SetUp() {
    app_test::SetUp();

    // Saved before the change, so that TearDown can go back to it.
    previous_directory = fs::current_path();
    ASSERT_TRUE(change_directory(temp.string()));
    set_profile_directory((temp / "config").string());
    modem = std::make_shared<memory_comm_device>();
    attach_memory_device("COM2", modem);
}

void recording_fixture::TearDown() {
    app_test::TearDown();
    change_directory(previous_directory.string());
    set_profile_directory("");
}

void recording_fixture::start_application() {
    // Set before the start, so that messages queued by the launch have a handler when pump runs.
    host.set_dispatcher(handle_loop_message);
    ASSERT_TRUE(start_zanvik());
    host.pump();
    ASSERT_NE(windows.control_panel, 0);
}

void recording_fixture::receive_block(const std::vector<std::uint8_t>& wire) {
    modem->set_modem_status(MS_CTS_ON);
    modem->feed(wire);
    host.pump();
}

int recording_fixture::check_of(hwnd dialog, int id) const {
    return static_cast<int>(send_dlg_item_message(dialog, id, BM_GETCHECK, 0, 0));
}

std::vector<std::string> recording_fixture::list_items(hwnd dialog, int id) const {
    const window_record* list = find_window(get_dlg_item(dialog, id));
    // A control that is not found gives an empty list instead of a null dereference.
    return list ? list->items : std::vector<std::string>{};
}

std::string recording_fixture::in_temp(const std::string& name) const {
    return (temp / name).string();
}

}  // namespace recording_test
