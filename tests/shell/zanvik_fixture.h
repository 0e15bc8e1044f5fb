// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh run of the program on the headless host, for the intake and shell
// tests: a settings file in a temporary directory, the in-memory modem on
// COM2, the system's resources, and the main loop's message handling.
// Header-only, so that both test programs can use it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/app_windows.h"
#include "common/block.h"
#include "displays/decode_pass.h"
#include "headless/headless_host.h"
#include "platform/platform.h"
#include "recording/recording_state.h"
#include "resources/templates.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "support/app_test.h"
#include "support/scratch_directory.h"

// A 514-byte wire block: the 512 data bytes and their CRC, high byte first.
inline std::vector<std::uint8_t> wire_block(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> wire(data);
    wire.resize(DATA_BLOCK_SIZE);
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < DATA_BLOCK_SIZE; ++i) {
        crc = crc_step(wire[i], crc);
    }
    wire.push_back(static_cast<std::uint8_t>(crc >> 8));
    wire.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return wire;
}

// A 512-byte block of the given type with a payload that differs byte by byte.
inline std::vector<std::uint8_t> data_block(std::uint8_t type, std::uint8_t seed = 1) {
    std::vector<std::uint8_t> block(DATA_BLOCK_SIZE);
    block[0] = type;
    for (std::size_t i = 1; i < DATA_BLOCK_SIZE; ++i) {
        block[i] = static_cast<std::uint8_t>(i * 7 + seed);
    }
    return block;
}

class zanvik_run : public app_test {
protected:
    headless_host host;
    scratch_directory scratch{"zanvik-shell"};
    std::filesystem::path config_dir = scratch.path();
    std::filesystem::path start_dir = std::filesystem::current_path();
    std::shared_ptr<memory_comm_device> modem = std::make_shared<memory_comm_device>();

    void SetUp() override {
        app_test::SetUp();
        // Readable by all, as a settings directory is: some tests run the
        // program as another user, who must still read its settings.
        std::filesystem::permissions(config_dir, std::filesystem::perms(0755));
        set_profile_directory(config_dir.string());
        attach_memory_device("COM2", modem);
        host.set_dispatcher(handle_loop_message);
    }

    void TearDown() override {
        app_test::TearDown();
        std::filesystem::current_path(start_dir);
        set_profile_directory("");
    }

    void start() {
        ASSERT_TRUE(start_zanvik());
        host.pump();
    }

    static void set_setting(const std::string& section, const std::string& key,
                            const std::string& value) {
        write_private_profile_string(section, key, value, SETTINGS_FILE);
    }
    static int setting(const std::string& section, const std::string& key, int fallback) {
        return static_cast<std::int16_t>(
            get_private_profile_int(section, key, fallback, SETTINGS_FILE));
    }
    // The lines of the settings file, as written.
    static std::vector<std::string> settings_lines() {
        std::ifstream in(profile_path(SETTINGS_FILE));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    static std::string panel_text(int id) { return get_dlg_item_text(windows.control_panel, id); }
    static bool checked(hwnd dialog, int id) {
        return send_dlg_item_message(dialog, id, BM_GETCHECK, 0, 0) != 0;
    }
    static rect bounds_of(hwnd window) {
        rect r;
        get_window_rect(window, r);
        return r;
    }

    // Logging as the logging window leaves it running, into a scratch file.
    static void log_to_scratch_file() {
        recording.log_file = std::tmpfile();
        recording.logging_active = 1;
    }
    static std::vector<std::uint8_t> logged_bytes() {
        std::fflush(recording.log_file);
        std::rewind(recording.log_file);
        std::vector<std::uint8_t> bytes;
        for (int c; (c = std::fgetc(recording.log_file)) != EOF;) {
            bytes.push_back(static_cast<std::uint8_t>(c));
        }
        return bytes;
    }

    void feed(const std::vector<std::uint8_t>& bytes) {
        modem->feed(bytes);
        host.pump();
    }
};
