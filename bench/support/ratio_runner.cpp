// SPDX-License-Identifier: GPL-3.0-or-later
#include "ratio_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Times two callables against each other and reports how their ratio compares with a goal. The
// options supply the round count, measure_ratio collects one ratio and two times per round, and
// print_ratio judges the resulting medians.
double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count averages the middle two: 2, 4, 6, 9 gives 5. An empty list must not get here.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double milliseconds_of(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

[[noreturn]] void usage(const char* program, const char* what) {
    std::fprintf(stderr, "usage: %s LOG_FILE [--rounds N] [--quick]\n%s\n", program, what);
    std::exit(2);
}

}  // namespace

bench_options parse_bench_options(int argc, char** argv, const char* what) {
    bench_options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, so the check below refuses that as well
            // as zero and negatives. A trailing --rounds without a value falls through to the
            // usage message.
            options.rounds = std::atoi(argv[++i]);
            if (options.rounds < 1) {
                usage(argv[0], what);
            }
        } else if (std::strcmp(argv[i], "--quick") == 0) {
            options.quick = true;
        } else if (argv[i][0] != '-' && options.file.empty()) {
            options.file = argv[i];
        } else {
            usage(argv[0], what);
        }
    }
    if (options.file.empty()) {
        usage(argv[0], what);
    }
    return options;
}

ratio_figures measure_ratio(int rounds, const std::function<void()>& floor,
                            const std::function<void()>& measured) {
    // The untimed runs keep first-use costs, such as cold caches, out of the first round.
    floor();
    measured();
    std::vector<double> ratios, floor_ms, measured_ms;
    for (int round = 0; round < rounds; ++round) {
        double f = 0, m = 0;
        if (round % 2 == 0) {
            f = milliseconds_of(floor);
            m = milliseconds_of(measured);
        } else {
            m = milliseconds_of(measured);
            f = milliseconds_of(floor);
        }
        floor_ms.push_back(f);
        measured_ms.push_back(m);
        // A floor too quick for the clock to register gives ratio 0 instead of a division by zero.
        ratios.push_back(f > 0 ? m / f : 0);
    }
    ratio_figures figures;
    // Needs at least one round, since min_element on an empty list returns end(), which must not
    // be dereferenced.
    figures.min_ratio = *std::min_element(ratios.begin(), ratios.end());
    figures.median_ratio = median_of(ratios);
    figures.floor_median_ms = median_of(floor_ms);
    figures.measured_median_ms = median_of(measured_ms);
    return figures;
}

bool print_ratio(const std::string& name, double goal, const ratio_figures& figures) {
    const bool at_goal = figures.median_ratio <= goal;
    std::printf("%-44s ratio min %.2f, median %.2f (goal <= %.2f): %s  [floor %.2f ms, %.2f ms]\n",
                name.c_str(), figures.min_ratio, figures.median_ratio, goal,
                at_goal ? "at goal" : "ABOVE GOAL", figures.floor_median_ms,
                figures.measured_median_ms);
    std::fflush(stdout);
    return at_goal;
}
