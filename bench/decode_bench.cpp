// Blocks per second that zanvik-decode turns into records: a log file of
// simulated blocks played through the real router, decoders and windows,
// written as CSV or JSON Lines to /dev/null.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "decode_file.h"
#include "decode_options.h"
#include "sim/log_file.h"
#include "sim/telemetry_source.h"

namespace {

constexpr int BENCH_BLOCKS = 8192;

// One file for the whole run, made once from the simulated spacecraft and
// removed with its directory at exit.
struct bench_directory {
    std::string path;
    ~bench_directory() {
        if (!path.empty()) {
            std::filesystem::remove_all(path);
        }
    }
};
bench_directory made;

const std::string& bench_file() {
    static const std::string path = [] {
        std::string directory =
            (std::filesystem::temp_directory_path() / "zanvik-decode-bench.XXXXXX").string();
        if (::mkdtemp(directory.data()) == nullptr) {
            return std::string();
        }
        made.path = directory;
        telemetry_source source;
        start_source(source, source_options{});
        std::vector<sim_block> blocks;
        for (int i = 0; i < BENCH_BLOCKS; ++i) {
            blocks.push_back(next_block(source, 1.0));
        }
        const std::string file = directory + "/BENCH.DAT";
        write_log_file(file, blocks);
        return file;
    }();
    return path;
}

void decode_blocks(benchmark::State& state, output_format format) {
    decode_options options;
    options.input_file = bench_file();
    options.format = format;
    std::FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        if (decode_file(options, sink, stderr) != 0) {
            state.SkipWithError("decoding failed");
            break;
        }
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * BENCH_BLOCKS);
    state.counters["blocks_per_second"] = benchmark::Counter(
        static_cast<double>(BENCH_BLOCKS), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_decode_file_csv(benchmark::State& state) {
    decode_blocks(state, output_format::csv);
}
void BM_decode_file_jsonl(benchmark::State& state) {
    decode_blocks(state, output_format::jsonl);
}

BENCHMARK(BM_decode_file_csv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_file_jsonl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
