// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode's start-up: a run on a one-block file (the first block of
// FILE), which loads the tool, decodes one block and ends, against the start
// of /bin/true, a small C program. The CPU time of both (user and system,
// from the children's resource use) is printed as well.
#include <limits.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/ratio_runner.h"

namespace {

constexpr int RUNS_A_ROUND = 20;

std::string own_directory() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string program(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    return program.substr(0, program.rfind('/'));
}

// Runs the program with its output thrown away and waits for it.
void run(const std::vector<std::string>& argv) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            ::_exit(126);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

double children_cpu_ms() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// CPU milliseconds a run, over `runs` runs.
double cpu_per_run(const std::vector<std::string>& argv, int runs) {
    const double before = children_cpu_ms();
    for (int i = 0; i < runs; ++i) {
        run(argv);
    }
    return (children_cpu_ms() - before) / runs;
}

}  // namespace

int main(int argc, char** argv) {
    const bench_options bench = parse_bench_options(
        argc, argv, "Times zanvik-decode's start on one block against /bin/true's.");
    char block[512];
    std::ifstream in(bench.file, std::ios::binary);
    if (!in.read(block, sizeof block)) {
        std::fprintf(stderr, "%s holds no whole block\n", bench.file.c_str());
        return 1;
    }
    const std::string one_block = bench.file + ".one-block";
    std::ofstream(one_block, std::ios::binary).write(block, sizeof block);
    const std::vector<std::string> floor = {"/bin/true"};
    const std::vector<std::string> tool = {own_directory() + "/zanvik-decode", one_block};
    const ratio_figures figures = measure_ratio(
        bench.rounds, [&] { cpu_per_run(floor, RUNS_A_ROUND); },
        [&] { cpu_per_run(tool, RUNS_A_ROUND); });
    const double floor_cpu = cpu_per_run(floor, RUNS_A_ROUND * 5);
    const double tool_cpu = cpu_per_run(tool, RUNS_A_ROUND * 5);
    std::printf("decode start: %.2f ms of CPU a run, /bin/true %.2f ms\n", tool_cpu, floor_cpu);
    std::remove(one_block.c_str());
    // 3 ms where an empty C program takes 0.6 ms.
    print_ratio("decode start (one block) / /bin/true", 5.0, figures);
    return 0;
}
