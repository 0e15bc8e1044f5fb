// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --graph "Battery Volt" on housekeeping logs of 131,072 to
// 1,048,576 blocks, as CSV and as JSON Lines, against a bare program that
// streams the same bytes (support/bare_graph.h). Each run is a process of
// its own, so that its peak memory is its own: the growth lines show time
// rising with the file and memory staying flat, for the tool and its floor.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

std::string output_of(const std::function<bool(std::FILE*)>& write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    write(out);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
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

// The floor is only a floor if it writes what the tool writes. Checked on
// the smallest file only, and the memory given back, so that the parent the
// measured processes start from stays small.
bool same_output(const std::string& path, const format_run& run) {
    const decode_options options = graph_options(path, run.format);
    const std::string tool =
        output_of([&](std::FILE* out) { return decode_graph(options, out, stderr) == 0; });
    const std::string bare = output_of(
        [&](std::FILE* out) { return bare_graph_rows(path, BATTERY_ROW, true, run.format, out); });
    const bool same = tool == bare && !tool.empty();
    malloc_trim(0);
    if (!same) {
        std::fprintf(stderr, "the bare stream writes other %s than zanvik-decode\n", run.name);
    }
    return same;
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
                (blocks == sizes.front() && !same_output(path, run))) {
                std::remove(path.c_str());
                return 1;
            }
        }
    }
    std::remove(path.c_str());
    for (const format_run& run : runs) {
        print_growth(run);
    }
    return 0;
}
