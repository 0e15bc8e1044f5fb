// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh run of the whole system for the recording tests: the headless host,
// a temporary working directory with real files, the memory modem under COM2,
// and the application started as at launch (control panel, port open).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "platform/platform.h"
#include "support/app_test.h"
#include "support/scratch_directory.h"

namespace recording_test {

namespace fs = std::filesystem;

// A 512-byte block whose byte 0 is `type` and whose payload is `fill`.
std::vector<std::uint8_t> make_block(std::uint8_t type, std::uint8_t fill = 0);
// Writes (or appends) blocks of the given types; block k's byte 1 is k's low
// byte so that a test can tell blocks apart.
void write_blocks(const fs::path& path, const std::vector<std::uint8_t>& types,
                  bool append = false);
std::vector<std::uint8_t> read_file(const fs::path& path);

class recording_fixture : public app_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The application, started as at launch; its panel opens the port.
    void start_application();
    // Sends one complete 512-byte block through the memory modem.
    void receive_block(const std::vector<std::uint8_t>& wire);

    std::string dlg_text(hwnd dialog, int id) const { return get_dlg_item_text(dialog, id); }
    int check_of(hwnd dialog, int id) const;
    std::vector<std::string> list_items(hwnd dialog, int id) const;
    // The absolute path of a name in the temporary directory, as the dialog shows it.
    std::string in_temp(const std::string& name) const;

    headless_host host;
    scratch_directory scratch{"zanvik-recording"};
    fs::path temp = scratch.path();
    fs::path previous_directory;
    std::shared_ptr<memory_comm_device> modem;
};

}  // namespace recording_test
