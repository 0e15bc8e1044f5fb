// SPDX-License-Identifier: GPL-3.0-or-later
// The block rota and the on-board clock of the simulated spacecraft.
#include "sim/telemetry_source.h"

#include <cmath>
#include <ctime>

#include "sim/bulletins.h"
#include "sim/text_block.h"
#include "sim/wod_block.h"

namespace {

// Housekeeping every other block, the five bulletins in turn between.
constexpr char rota[] = {'Q', 'L', 'Q', 'M', 'Q', 'N', 'Q', 'K', 'Q', 'Y'};
constexpr std::size_t ROTA_LENGTH = sizeof rota;

// The channels the whole-orbit data blocks carry, chosen in turn by seed:
// panel 1 temperature, top temperature, panel 1 current, battery voltage,
// BCR output current and the antenna-side light sensor.
constexpr unsigned wod_channels[] = {34, 46, 51, 4, 23, 20};
constexpr unsigned WOD_INTERVAL = 2;
constexpr std::size_t WOD_SAMPLES = 128;  // one orbit at two steps a sample

double seconds_to_next_event(std::mt19937& rng) {
    return 60.0 + rng() % 240;
}

// "dd/mm/yy hhmm": when the stretch began.
std::string wod_label(std::int64_t unix_seconds) {
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%y %H%M", &parts);
    return text;
}

sim_block whole_orbit_block(telemetry_source& source) {
    const source_options& o = source.options;
    // The stretch is the orbit just completed: it starts one orbit ago at
    // the current mean anomaly.
    const std::int64_t now_unix = o.start_unix + static_cast<std::int64_t>(source.elapsed);
    const std::int64_t start_unix = now_unix - static_cast<std::int64_t>(o.orbit_seconds);
    hk_moment start = source.now;
    start.orbit = static_cast<std::uint16_t>(source.now.orbit - 1);
    set_clock_from_unix(start, start_unix);
    wod_params p;
    p.channel = wod_channels[(o.seed + source.blocks / WOD_EVERY) % std::size(wod_channels)];
    p.interval = WOD_INTERVAL;
    p.start_orbit = start.orbit;
    p.start_ma = start.ma;
    p.label = wod_label(start_unix);
    p.samples = wod_samples(p.channel, WOD_INTERVAL, WOD_SAMPLES, start, o.orbit_seconds);
    return make_wod_block(p);
}

void step_clock(telemetry_source& source, double elapsed_seconds) {
    source.elapsed += elapsed_seconds;
    const hk_moment before = source.now;
    source.now = moment_after(source.start, source.elapsed, source.options.orbit_seconds);
    source.now.event_count = before.event_count;
    source.now.command_number = before.command_number;
    source.next_event_in -= elapsed_seconds;
    if (source.next_event_in <= 0) {
        // An on-board event: the counter steps, a command is logged, and the
        // events frame takes a snapshot of this moment.
        ++source.now.event_count;
        ++source.now.command_number;
        source.last_event = source.now;
        source.next_event_in = seconds_to_next_event(source.rng);
    }
    source.now.noise = source.rng() | 1u;
    source.last_event.noise = source.now.noise;
}

}  // namespace

void start_source(telemetry_source& source, const source_options& options) {
    source = {};
    source.options = options;
    source.rng.seed(options.seed);
    source.start.orbit = options.start_orbit;
    source.start.ma = options.start_ma;
    set_clock_from_unix(source.start, options.start_unix);
    source.start.event_count = static_cast<std::uint16_t>(100 + options.seed % 900);
    source.start.command_number = static_cast<std::uint16_t>(options.seed % 10000);
    source.now = source.start;
    source.last_event = source.start;
    source.next_event_in = seconds_to_next_event(source.rng);
}

sim_block next_block(telemetry_source& source, double elapsed_seconds) {
    if (source.blocks > 0) {
        step_clock(source, elapsed_seconds);
    }
    const std::uint64_t n = source.blocks++;
    if (n % WOD_EVERY == WOD_EVERY - 1) {
        return whole_orbit_block(source);
    }
    const char type = rota[n % ROTA_LENGTH];
    if (type == 'Q') {
        return make_housekeeping_block(source.now, source.last_event);
    }
    return make_text_block(type, make_bulletin(type, source.bulletins++, source.now));
}
