// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --graph "Battery Volt" on housekeeping logs of 131,072 to
// 1,048,576 blocks, as CSV and as JSON Lines, against a bare program that
// streams the same bytes (support/bare_graph.h), and as a PNG picture (its
// time and memory alone: no floor paints it). Each run is a process of
// its own, so that its peak memory is its own: the growth lines show time
// rising with the file and memory staying flat, for the tool and its floor.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "decode_graph.h"
#include "decode_options.h"
#include "support/bare_graph.h"
#include "support/grown_logs.h"
#include "support/log_blocks.h"
#include "support/ratio_runner.h"
#include "support/stream_floor.h"

namespace {

constexpr unsigned BATTERY_ROW = 1;

decode_options graph_options(const std::string& path, output_format format) {
    decode_options options;
    options.input_file = path;
    options.graph_entry = "Battery Volt";
    options.format = format;
    return options;
}

// Runs `work` in a child process writing to /dev/null; its peak resident
// memory in KiB, or -1 when it failed.
long run_child(const std::function<bool(std::FILE*)>& work) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::FILE* sink = std::fopen("/dev/null", "wb");
        _exit(sink != nullptr && work(sink) ? 0 : 1);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

struct size_result {
    std::size_t blocks;
    ratio_figures figures;
    long tool_kib, floor_kib;
};

struct format_run {
    output_format format;
    const char* name;
    std::vector<size_result> sizes;
};

bool measure(const bench_options& bench, const std::string& path, std::size_t blocks,
             format_run& run) {
    const decode_options options = graph_options(path, run.format);
    long tool_kib = 0, floor_kib = 0;
    const auto tool = [&](std::FILE* out) { return decode_graph(options, out, stderr) == 0; };
    const auto bare = [&](std::FILE* out) {
        return bare_graph_rows(path, BATTERY_ROW, true, run.format, out);
    };
    const ratio_figures figures = measure_ratio(
        bench.rounds, [&] { floor_kib = std::max(floor_kib, run_child(bare)); },
        [&] { tool_kib = std::max(tool_kib, run_child(tool)); });
    if (tool_kib < 0 || floor_kib < 0) {
        std::fprintf(stderr, "a run on %zu blocks failed\n", blocks);
        return false;
    }
    char name[96];
    std::snprintf(name, sizeof name, "graph %s output, %zu blocks / bare stream", run.name, blocks);
    print_ratio(name, 1.2, figures);
    std::printf("%-44s peak memory %.1f MiB, floor %.1f MiB\n", "", tool_kib / 1024.0,
                floor_kib / 1024.0);
    run.sizes.push_back({blocks, figures, tool_kib, floor_kib});
    return true;
}

void print_growth(const format_run& run) {
    const size_result& a = run.sizes.front();
    const size_result& b = run.sizes.back();
    std::printf(
        "graph %s growth, %zu to %zu blocks (x%.0f): time x%.1f (floor x%.1f), "
        "memory x%.2f (floor x%.2f)\n",
        run.name, a.blocks, b.blocks, static_cast<double>(b.blocks) / a.blocks,
        b.figures.measured_median_ms / a.figures.measured_median_ms,
        b.figures.floor_median_ms / a.figures.floor_median_ms,
        static_cast<double>(b.tool_kib) / a.tool_kib,
        static_cast<double>(b.floor_kib) / a.floor_kib);
}

// --png of the same channel: painted by zanvik-decode-pictures, which sits
// beside this program in the build. Its time and peak memory, measured in a
// process of its own; an empty result when the program is not built.
struct picture_result {
    std::size_t blocks;
    double ms;
    long kib;
};

std::string pictures_program() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return "";
    }
    std::string program(self, static_cast<std::size_t>(length));
    program = program.substr(0, program.rfind('/') + 1) + "zanvik-decode-pictures";
    return access(program.c_str(), X_OK) == 0 ? program : "";
}

// The median time and the peak memory of `rounds` pictures; kib < 0 on a failure.
picture_result measure_picture(const std::string& program, const std::string& path,
                               std::size_t blocks, int rounds) {
    const std::string png = path + ".png";
    std::vector<double> times;
    long kib = 0;
    for (int round = 0; round < rounds && kib >= 0; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(program.c_str(), program.c_str(), path.c_str(), "--graph", "Battery Volt",
                  "--png", png.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        struct rusage usage {};
        const bool ran = child > 0 && wait4(child, &status, 0, &usage) == child &&
                         WIFEXITED(status) && WEXITSTATUS(status) == 0;
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        kib = ran ? std::max(kib, usage.ru_maxrss) : -1;
    }
    std::remove(png.c_str());
    std::sort(times.begin(), times.end());
    return {blocks, times[times.size() / 2], kib};
}

// The floor is only a floor if it writes what the tool writes. Checked on
// the smallest file only, and the memory given back, so that the parent the
// measured processes start from stays small.
bool writes_the_same(const std::string& path, const format_run& run) {
    const decode_options options = graph_options(path, run.format);
    const std::string tool = output_of([&](std::FILE* out) { decode_graph(options, out, stderr); });
    const std::string bare = output_of(
        [&](std::FILE* out) { bare_graph_rows(path, BATTERY_ROW, true, run.format, out); });
    malloc_trim(0);
    return same_output(tool, bare, run.name);
}

}  // namespace

int main(int argc, char** argv) {
    const bench_options bench = parse_bench_options(
        argc, argv,
        "Times zanvik-decode --graph from 131,072 to 1,048,576 blocks against a bare stream.");
    const std::vector<std::size_t> sizes =
        bench.quick ? std::vector<std::size_t>{2000, 8000}
                    : std::vector<std::size_t>{131072, 262144, 524288, 1048576};
    std::vector<format_run> runs = {{output_format::csv, "CSV", {}},
                                    {output_format::jsonl, "JSON Lines", {}}};
    const std::string path = bench.file + ".housekeeping.DAT";
    const std::string painter = pictures_program();
    std::vector<picture_result> pictures;
    for (const std::size_t blocks : sizes) {
        // The base blocks are let go before the runs: a child process starts
        // with its parent's memory, and only its own should count.
        if (write_housekeeping_log(read_log_blocks(bench.file), blocks, path) == 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        malloc_trim(0);
        for (format_run& run : runs) {
            // Measured before the check, which runs the tool in this process.
            if (!measure(bench, path, blocks, run) ||
                (blocks == sizes.front() && !writes_the_same(path, run))) {
                std::remove(path.c_str());
                return 1;
            }
        }
        if (!painter.empty()) {
            pictures.push_back(measure_picture(painter, path, blocks, bench.rounds));
            const picture_result& p = pictures.back();
            if (p.kib < 0) {
                std::fprintf(stderr, "%s failed on %zu blocks\n", painter.c_str(), blocks);
                std::remove(path.c_str());
                return 1;
            }
            std::printf("graph PNG picture, %zu blocks: median %.2f ms, peak memory %.1f MiB\n",
                        blocks, p.ms, p.kib / 1024.0);
        }
    }
    std::remove(path.c_str());
    for (const format_run& run : runs) {
        print_growth(run);
    }
    if (pictures.size() > 1) {
        const picture_result& a = pictures.front();
        const picture_result& b = pictures.back();
        std::printf("graph PNG growth, %zu to %zu blocks (x%.0f): time x%.1f, memory x%.2f\n",
                    a.blocks, b.blocks, static_cast<double>(b.blocks) / a.blocks, b.ms / a.ms,
                    static_cast<double>(b.kib) / a.kib);
    }
    return 0;
}
