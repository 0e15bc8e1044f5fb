// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene_data.h"

#include <cstdio>
#include <filesystem>
#include <span>

#include "scenes.h"
#include "sim/bulletins.h"
#include "sim/housekeeping.h"
#include "sim/log_file.h"
#include "sim/telemetry_source.h"
#include "sim/text_block.h"
#include "sim/wod_block.h"

namespace {

// Turns a few fixed start values into blocks and log files for the scenes. Both the single blocks
// and the simulated pass start from the same options, so their times and orbits agree. Files go to
// the scratch directory, and the pass file is generated on first request and then reused.
constexpr std::int64_t pass_start_unix = 1797935400;  // 22 December 2026, 10:30 UTC
constexpr std::uint16_t pass_orbit = 1234;
constexpr double orbit_seconds = 96 * 60;
constexpr int pass_blocks = 90;
constexpr double block_gap_seconds = 60;

source_options pass_options() {
    source_options options;
    options.seed = 7;
    options.start_unix = pass_start_unix;
    options.start_orbit = pass_orbit;
    options.start_ma = 40;
    options.orbit_seconds = orbit_seconds;
    return options;
}

// Starts a fresh source on each call, so a moment depends on `seconds` alone, not on earlier
// calls. Negative values reach back before the pass.
hk_moment moment_at(double seconds) {
    telemetry_source source;
    start_source(source, pass_options());
    hk_moment at = moment_after(source.start, seconds, orbit_seconds);
    at.event_count = 318;
    at.command_number = 4711;
    at.noise = 3;
    return at;
}

void write_file(const std::filesystem::path& path, std::span<const sim_block> blocks) {
    if (!write_log_file(path.string(), blocks)) {
        std::fprintf(stderr, "zanvik_screenshots: cannot write %s\n", path.c_str());
    }
}

}  // namespace

sim_block pass_housekeeping(double seconds) {
    const hk_moment now = moment_at(seconds);
    // One event earlier than the 318 of `moment_at`, so the count steps up by one between the two
    // moments.
    hk_moment last_event = moment_at(seconds - 400);
    last_event.event_count = 317;
    return make_housekeeping_block(now, last_event);
}

sim_block pass_bulletin(char type, unsigned serial, double seconds) {
    return make_text_block(type, make_bulletin(type, serial, moment_at(seconds)));
}

sim_block three_orbit_wod_set() {
    // Three orbits of 5760 s put the first sample 17280 s before the pass starts.
    const hk_moment start = moment_at(-3 * orbit_seconds);
    wod_params p;
    p.channel = THREE_ORBIT_CHANNEL;
    p.interval = 2;
    p.start_orbit = start.orbit;
    p.start_ma = start.ma;
    // scenes.cpp picks this set from the graph list by a prefix containing this text, so change
    // both together.
    p.label = "22/12/26 0530";
    p.samples = wod_samples(p.channel, p.interval, WOD_MAX_SAMPLES, start, orbit_seconds);
    return make_wod_block(p);
}

std::string make_log_directory() {
    const std::filesystem::path dir = scene_directory();
    for (const char* sub : {"archive", "orbit-1230", "wod"}) {
        std::filesystem::create_directories(dir / sub);
    }
    const std::vector<sim_block> few = {pass_housekeeping(0), pass_bulletin('K', 1, 60)};
    for (const char* name : {"T261220.DAT", "T261221.DAT", "t261219.dat", "README.TXT"}) {
        write_file(dir / name, few);
    }
    // Called for the file it writes, T261222.DAT; the path is not needed here.
    pass_log_path();
    return dir.string();
}

std::string pass_log_path() {
    const std::filesystem::path path = std::filesystem::path(scene_directory()) / "T261222.DAT";
    if (!std::filesystem::exists(path)) {
        telemetry_source source;
        start_source(source, pass_options());
        std::vector<sim_block> blocks;
        for (int i = 0; i < pass_blocks; ++i) {
            // The first block has no gap, so block i falls i * 60 s into the pass and the last at
            // 5340 s, within one orbit.
            blocks.push_back(next_block(source, i == 0 ? 0 : block_gap_seconds));
        }
        blocks.push_back(three_orbit_wod_set());
        write_file(path, blocks);
    }
    return path.string();
}
