// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --format jsonl against a bare C program that reads the same
// log file with stdio and writes the same JSON Lines, twice: with its numbers
// formatted by snprintf (what the project's own formatter wins over printf),
// and by that same formatter (common/number_text.h), which leaves only the
// tool's own overhead. All write to /dev/null; their outputs are compared once.
#include <cstdio>
#include <string>

#include "decode_file.h"
#include "decode_options.h"
#include "support/bare_json.h"
#include "support/ratio_runner.h"
#include "support/stream_floor.h"

namespace {

// The floor is only a floor if it writes what the tool writes.
bool writes_the_same(const decode_options& options, const number_formats& formats) {
    const std::string tool = output_of([&](std::FILE* out) { decode_file(options, out, stderr); });
    const std::string bare =
        output_of([&](std::FILE* out) { bare_json_lines(options.input_file, formats, out); });
    return same_output(tool, bare, "records");
}

}  // namespace

int main(int argc, char** argv) {
    const bench_options bench =
        parse_bench_options(argc, argv,
                            "Times zanvik-decode --format jsonl against bare programs, snprintf "
                            "and the same formatter.");
    decode_options options;
    options.input_file = bench.file;
    options.format = output_format::jsonl;
    if (!writes_the_same(options, snprintf_formats) ||
        !writes_the_same(options, number_text_formats)) {
        return 1;
    }
    std::FILE* sink = std::fopen("/dev/null", "wb");
    const auto tool = [&] { decode_file(options, sink, stderr); };
    const ratio_figures printf_figures = measure_ratio(
        bench.rounds, [&] { bare_json_lines(bench.file, snprintf_formats, sink); }, tool);
    const ratio_figures same_figures = measure_ratio(
        bench.rounds, [&] { bare_json_lines(bench.file, number_text_formats, sink); }, tool);
    std::fclose(sink);
    print_ratio("zanvik-decode --format jsonl / bare snprintf", 0.3, printf_figures);
    print_ratio("zanvik-decode --format jsonl / bare, same formatter", 1.05, same_figures);
    return 0;
}
