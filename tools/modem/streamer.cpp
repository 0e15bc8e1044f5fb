// SPDX-License-Identifier: GPL-3.0-or-later
// Streaming blocks at the baud rate, and writing them as a log file.
#include "streamer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "sim/log_file.h"
#include "sim/telemetry_source.h"

volatile std::sig_atomic_t stop_requested = 0;

namespace {

using steady = std::chrono::steady_clock;

void on_stop_signal(int) {
    stop_requested = 1;
}

// Sleeps until `until` in short slices, so a stop request ends it quickly.
void sleep_until(steady::time_point until) {
    while (stop_requested == 0) {
        const auto now = steady::now();
        if (now >= until) {
            return;
        }
        std::this_thread::sleep_for(
            std::min<steady::duration>(until - now, std::chrono::milliseconds(20)));
    }
}

// Paces bytes at 10 bits a byte: no chunk leaves before the time at which
// the line would have finished sending it and everything before it.
struct pacer {
    unsigned baud;
    steady::time_point origin = steady::now();
    std::uint64_t sent = 0;  // bytes since origin

    std::chrono::nanoseconds air_time(std::uint64_t bytes) const {
        return std::chrono::nanoseconds(bytes * 10'000'000'000ull / baud);
    }
    void restart() {
        origin = steady::now();
        sent = 0;
    }
};

bool send_paced(pacer& p, output_line& line, const std::vector<std::uint8_t>& bytes) {
    // About 20 ms of line time per write.
    const std::size_t chunk = std::max<std::size_t>(1, p.baud / 10 / 50);
    for (std::size_t at = 0; at < bytes.size() && stop_requested == 0; at += chunk) {
        const std::size_t n = std::min(chunk, bytes.size() - at);
        const auto due = p.origin + p.air_time(p.sent + n);
        sleep_until(due);
        const int wait_ms = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(p.air_time(n)).count() + 50);
        if (!write_line(line, bytes.data() + at, n, wait_ms)) {
            return false;
        }
        p.sent += n;
        // A reader that stalled us must not make us burst to catch up.
        if (steady::now() > due + std::chrono::milliseconds(100)) {
            p.restart();
        }
    }
    return true;
}

source_options source_options_for(const modem_options& o) {
    source_options s;
    s.seed = o.seed;
    s.start_unix = o.start_time.value_or(static_cast<std::int64_t>(std::time(nullptr)));
    s.start_orbit = o.orbit;
    s.orbit_seconds = o.orbit_minutes * 60.0;
    // The mean anomaly starts where the time of day puts it, so two runs an
    // hour apart do not both begin at perigee.
    s.start_ma = static_cast<std::uint8_t>(
        static_cast<std::uint64_t>(s.start_unix / (s.orbit_seconds / 256)) % 256);
    return s;
}

}  // namespace

void install_stop_handlers() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int stream_blocks(const modem_options& options, output_line& line) {
    telemetry_source source;
    start_source(source, source_options_for(options));
    fault_state faults;
    start_faults(faults, options.faults, options.seed);
    pacer p{options.baud};
    auto previous_start = steady::now();
    for (std::uint64_t n = 0; stop_requested == 0 && (!options.blocks || n < *options.blocks);
         ++n) {
        const auto block_start = steady::now();
        const double elapsed = std::chrono::duration<double>(block_start - previous_start).count();
        previous_start = block_start;
        const sim_block block = next_block(source, elapsed);
        const faulted_wire wire = apply_faults(faults, wire_form(block, options.modem));
        p.restart();
        if (!send_paced(p, line, wire.bytes) || !send_paced(p, line, wire.noise)) {
            std::fprintf(stderr, "zanvik-modem: %s: the line has gone\n", line.path.c_str());
            return 1;
        }
        const bool last = options.blocks && n + 1 == *options.blocks;
        if (!last) {
            sleep_until(steady::now() + std::chrono::milliseconds(options.pause_ms));
        }
    }
    if (stop_requested == 0) {
        // Give the reader the last block before the line goes away.
        wait_drained(line, 5000, stop_requested);
        sleep_until(steady::now() + std::chrono::milliseconds(200));
    }
    return 0;
}

int write_log(const modem_options& options) {
    telemetry_source source;
    start_source(source, source_options_for(options));
    fault_state faults;
    start_faults(faults, options.faults, options.seed);
    const std::uint64_t count = options.blocks.value_or(100);
    const double block_seconds =
        wire_length(options.modem) * 10.0 / options.baud + options.pause_ms / 1000.0;
    std::vector<sim_block> records;
    for (std::uint64_t n = 0; n < count && stop_requested == 0; ++n) {
        const sim_block block = next_block(source, block_seconds);
        const faulted_wire wire = apply_faults(faults, wire_form(block, options.modem));
        // A short block is a partial block that the viewer's drop timer
        // discards in the pause: it leaves no record. So does a noise burst
        // after a block, which the timer drops in the same way.
        sim_block record;
        if (wire.bytes.size() == wire_length(options.modem) &&
            log_record(wire.bytes, options.modem, record)) {
            records.push_back(record);
        }
    }
    if (!write_log_file(options.out_file, records)) {
        std::perror(("zanvik-modem: " + options.out_file).c_str());
        return 1;
    }
    return 0;
}
