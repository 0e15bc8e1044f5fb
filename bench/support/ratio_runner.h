// SPDX-License-Identifier: GPL-3.0-or-later
// Timing a piece of the system against its floor: the cheapest program that
// does the same work, run in the same process on the same data. The two run
// alternately, round by round (which goes first alternates too), so a load
// that other programs put on the machine falls on both alike; each round
// gives one ratio, and the minimum and the median of the ratios are printed.
#pragma once

#include <functional>
#include <string>

struct bench_options {
    std::string file;  // the log file to work on
    int rounds = 15;
    // --quick: benchmarks that measure growth stop at their smaller sizes
    // (the test suite's run, which proves only that they work).
    bool quick = false;
};

// "FILE [--rounds N] [--quick]"; prints the usage and exits with 2 on anything else.
bench_options parse_bench_options(int argc, char** argv, const char* what);

struct ratio_figures {
    double min_ratio = 0;
    double median_ratio = 0;
    double floor_median_ms = 0;
    double measured_median_ms = 0;
};

// One untimed run of each first, then `rounds` timed rounds.
ratio_figures measure_ratio(int rounds, const std::function<void()>& floor,
                            const std::function<void()>& measured);

// "NAME: ratio min A, median B (goal <= G): at goal | ABOVE GOAL", with the
// medians of the two times. True when the median is at or under the goal.
bool print_ratio(const std::string& name, double goal, const ratio_figures& figures);
