// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the graph tests: block builders, a log file written into a
// temporary directory and opened as the playback file, and a fixture that
// starts every test from fresh state on the headless host.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "support/app_test.h"
#include "support/scratch_directory.h"

using test_block = std::array<std::uint8_t, 512>;

// A housekeeping block with its time stamp, orbit and mean anomaly, and one
// channel byte set.
test_block housekeeping_block(std::uint16_t day, int hours, int minutes, int seconds,
                              std::uint16_t orbit, std::uint8_t ma, unsigned channel,
                              std::uint8_t raw);

struct wod_set {
    std::string channel_field = " 028";               // bytes 59-62; the number is bytes 60-62
    std::string label = "26/12/22 1030";              // bytes 455-467
    std::string interval = "  4";                     // bytes 37-39
    std::string start_orbit = "10", start_ma = "00";  // bytes 471-474, hexadecimal
    std::string end_orbit = "11", end_ma = "00";      // bytes 502-505
    std::vector<std::uint8_t> samples;                // from byte 64
};
test_block wod_block(const wod_set& set);

// The select-graph entry of a set, as the dialog lists it.
std::string wod_entry(const wod_set& set);

class graph_test : public app_test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the blocks (and any extra trailing bytes) to a file and opens it
    // as the playback file.
    void play(const std::vector<test_block>& blocks, std::size_t trailing_bytes = 0);
    // Opens the graph window and gives it a client area of width x height.
    hwnd open_graph(int width = 400, int height = 349);
    void set_client_size(hwnd window, int width, int height);
    // Clears the recording surface, then paints what is invalid.
    void repaint();
    // Runs the extraction for a channel row in housekeeping mode, or for the
    // given WOD entry.
    void extract_row(std::uint16_t row);
    void extract_wod(const std::string& entry);

    headless_host host;
    scratch_directory scratch{"zanvik-graph"};
    std::string directory = scratch.string();
};
