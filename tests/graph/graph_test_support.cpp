// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph_test_support.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>

#include "common/app_windows.h"
#include "graph/extraction.h"
#include "graph/graph_state.h"
#include "graph/graph_window.h"
#include "platform/window.h"
#include "recording/recording_state.h"
#include "resources/templates.h"

namespace {

// Copies the characters without a terminator or a length check, so offset plus text must stay
// inside the 512 bytes. A text shorter than its field leaves the zeros of a fresh block behind it.
void put_text(test_block& b, std::size_t offset, const std::string& text) {
    std::memcpy(b.data() + offset, text.data(), text.size());
}

}  // namespace

// Orbit and day are stored low byte first: day 17532 is 0x447C, so byte 492 gets 0x7C and byte 493
// gets 0x44. The channel must stay below 101, since 384 + 101 is byte 485, which the mean anomaly
// overwrites.
test_block housekeeping_block(std::uint16_t day, int hours, int minutes, int seconds,
                              std::uint16_t orbit, std::uint8_t ma, unsigned channel,
                              std::uint8_t raw) {
    test_block b{};
    b[0] = 'Q';
    b[384 + channel] = raw;
    b[485] = ma;
    b[486] = static_cast<std::uint8_t>(orbit & 0xFF);
    b[487] = static_cast<std::uint8_t>(orbit >> 8);
    b[489] = static_cast<std::uint8_t>(seconds);
    b[490] = static_cast<std::uint8_t>(minutes);
    b[491] = static_cast<std::uint8_t>(hours);
    b[492] = static_cast<std::uint8_t>(day & 0xFF);
    b[493] = static_cast<std::uint8_t>(day >> 8);
    return b;
}

test_block wod_block(const wod_set& set) {
    test_block b{};
    b[0] = 'O';
    put_text(b, 2, "Whole Orbit TLM");
    put_text(b, 37, set.interval);
    put_text(b, 59, set.channel_field);
    // At most 448 samples fit up to byte 511. The text fields from byte 455 on are written
    // afterwards and replace any samples in their place.
    for (std::size_t i = 0; i < set.samples.size() && 64 + i < 512; ++i) {
        b[64 + i] = set.samples[i];
    }
    put_text(b, 455, set.label);
    put_text(b, 471, set.start_orbit);
    put_text(b, 473, set.start_ma);
    put_text(b, 502, set.end_orbit);
    put_text(b, 504, set.end_ma);
    return b;
}

std::string wod_entry(const wod_set& set) {
    return "WOD Ch" + set.channel_field + " [" + set.label + "]";
}

void graph_test::SetUp() {
    app_test::SetUp();
    host.surface.font = {16, 0, 7};
}

void graph_test::TearDown() {
    app_test::TearDown();
}

void graph_test::play(const std::vector<test_block>& blocks, std::size_t trailing_bytes) {
    const std::string path = directory + "/T261222.DAT";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    for (const test_block& b : blocks) {
        std::fwrite(b.data(), 1, b.size(), out);
    }
    if (trailing_bytes > 0) {
        const std::vector<std::uint8_t> tail(trailing_bytes, 'Q');
        std::fwrite(tail.data(), 1, tail.size(), out);
    }
    std::fclose(out);
    // A test that closes the playback file itself must also null the pointer, or it would be
    // closed twice here.
    if (recording.playback_file != nullptr) {
        std::fclose(recording.playback_file);
    }
    recording.playback_file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(recording.playback_file, nullptr);
}

void graph_test::set_client_size(hwnd window, int width, int height) {
    move_window(window, 0, 0, width, height, true);
    rect client;
    get_client_rect(window, client);
    // The first move shows what the frame takes, and the second adds it. If 400 gives a client
    // width of 384, the outer width becomes 800 - 384 = 416.
    move_window(window, 0, 0, 2 * width - client.width(), 2 * height - client.height(), true);
}

hwnd graph_test::open_graph(int width, int height) {
    open_graph_window();
    const hwnd window = windows.graph_window;
    EXPECT_NE(window, 0);
    set_client_size(window, width, height);
    return window;
}

void graph_test::repaint() {
    // Without this, lines and texts of an earlier paint would still satisfy the checks.
    host.surface.clear();
    host.pump();
}

void graph_test::extract_row(std::uint16_t row) {
    discard_samples();
    graph.selected_row = row;
    graph.wod_mode = 0;
    extract_samples();
}

void graph_test::extract_wod(const std::string& entry) {
    discard_samples();
    graph.wod_entry = entry;
    graph.wod_mode = 1;
    extract_samples();
}
