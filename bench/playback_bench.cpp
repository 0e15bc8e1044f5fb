// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the playback file: playback stepping with "Next" over blocks that
// the filters exclude, and the graph's extraction of a housekeeping channel,
// each against a sequential fread loop over the same file.
#include <cstdio>
#include <string>

#include "decode_session.h"
#include "graph/extraction.h"
#include "graph/graph_state.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "support/ratio_runner.h"

// What the floor read, kept so that the reading cannot be optimised away.
volatile unsigned long floor_checksum = 0;

namespace {

// The floor: every block of the file read in order with stdio.
void read_sequentially(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return;
    }
    unsigned char block[512];
    unsigned long sum = 0;
    while (std::fread(block, 1, sizeof block, file) == sizeof block) {
        sum += block[0];
    }
    std::fclose(file);
    floor_checksum = sum;
}

// Opens the file (which shows its first admitted block) and presses "Next"
// until the position stops moving.
void play_through(const std::string& path) {
    open_playback_file(path);
    std::uint32_t shown = 0;
    while (recording.playback_position != shown) {
        shown = recording.playback_position;
        playback_next();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bench_options bench = parse_bench_options(
        argc, argv, "Times playback stepping and graph extraction against a sequential read.");
    decode_session session;
    std::string error;
    if (!start_session(session, session_setup{}, error)) {
        std::fprintf(stderr, "cannot start the application: %s\n", error.c_str());
        return 1;
    }
    // Every type letter and every failed block excluded: only the blocks
    // of other types (whole-orbit data) stop a step.
    recording.filter_flags = 0;
    const ratio_figures stepping = measure_ratio(
        bench.rounds, [&] { read_sequentially(bench.file); }, [&] { play_through(bench.file); });
    // Row 1, "Battery Volt": main frame byte 4 of every good housekeeping block.
    const auto extract_battery_voltage = [] {
        graph.selected_row = 1;
        graph.wod_mode = 0;
        extract_samples();
    };
    const ratio_figures extraction = measure_ratio(
        bench.rounds, [&] { read_sequentially(bench.file); }, extract_battery_voltage);
    const bool gathered = !graph.samples.empty();
    end_session(session);
    if (!gathered) {
        std::fprintf(stderr, "the extraction gathered no sample from %s\n", bench.file.c_str());
        return 1;
    }
    print_ratio("playback Next over excluded blocks / fread", 1.5, stepping);
    print_ratio("graph extraction / fread", 1.2, extraction);
    return 0;
}
