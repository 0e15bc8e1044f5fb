// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --format jsonl against a bare C program that reads the same
// log file with stdio and writes the same JSON Lines, twice: with its numbers
// formatted by snprintf (what the project's own formatter wins over printf),
// and by that same formatter (common/number_text.h), which leaves only the
// tool's own overhead. All write to /dev/null; their outputs are compared once.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decode_file.h"
#include "decode_options.h"
#include "support/bare_json.h"
#include "support/ratio_runner.h"

namespace {

std::string output_of(const std::function<void(std::FILE*)>& write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    write(out);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

// The floor is only a floor if it writes what the tool writes.
bool same_output(const decode_options& options, const number_formats& formats) {
    const std::string tool = output_of([&](std::FILE* out) { decode_file(options, out, stderr); });
    const std::string bare =
        output_of([&](std::FILE* out) { bare_json_lines(options.input_file, formats, out); });
    if (tool == bare && !tool.empty()) {
        return true;
    }
    std::size_t at = 0;
    while (at < tool.size() && at < bare.size() && tool[at] == bare[at]) {
        ++at;
    }
    const std::size_t from = at < 80 ? 0 : at - 80;
    std::fprintf(stderr,
                 "the bare program writes other records than zanvik-decode, at byte %zu:\n"
                 "tool: %s\nbare: %s\n",
                 at, tool.substr(from, 160).c_str(), bare.substr(from, 160).c_str());
    return false;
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
    if (!same_output(options, snprintf_formats) || !same_output(options, number_text_formats)) {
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
