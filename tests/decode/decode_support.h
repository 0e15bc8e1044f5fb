// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the zanvik-decode tests: running the built programs, making
// log files, and reading JSON Lines back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/sim_block.h"

namespace decode_test {

struct program_result {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
    std::string not_run;  // why an unprivileged run could not be made, or ""
};

std::string bin_path(const std::string& program);
// Runs a program to its end with `env` added to the environment. A program
// still running after `limit_ms` is killed (status -1), so a fault that makes
// it hang fails the test instead of stalling the run.
program_result run_program(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env = {}, int limit_ms = 60000);
// As run_program, but as the user "nobody" (65534) when the tests run as
// root, so that permission checks apply to the program. It runs a copy of
// the program from a temporary directory that "nobody" may enter; when even
// that cannot be reached, `not_run` says why and the test skips.
program_result run_program_unprivileged(const std::string& program,
                                        const std::vector<std::string>& args,
                                        const std::vector<std::string>& env = {});

// As run_program, with `input` written into a pipe on its standard input
// (closed after the last byte). `input_written` tells whether every byte was
// taken: a program that stops reading early leaves some behind.
program_result run_program_with_input(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::string& input, bool* input_written = nullptr,
                                      int limit_ms = 60000);

// A program left running: its id and the read end of its standard output.
struct running_program {
    int pid = -1;
    int out = -1;
};
// Its standard error goes to `err_path` when one is given.
running_program start_program(const std::string& program, const std::vector<std::string>& args,
                              const std::vector<std::string>& env = {},
                              const std::string& err_path = "");
// The next line of its standard output ("" at its end).
std::string read_line(const running_program& program);
// Waits for it to end, killing it after `limit_ms`; its exit status or -1.
int wait_program(running_program& program, int limit_ms = 60000);

// A fresh directory under the test temporary directory, removed by the caller.
std::string make_temp_directory();
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
std::vector<std::string> split_lines(const std::string& text);

// A log file of `blocks` blocks from zanvik-modem --out with extra options.
std::string modem_log(const std::string& directory, int blocks,
                      const std::vector<std::string>& extra = {});

// The JSON that the tool writes, read back with its members in the order
// written. A record that is not valid JSON fails the test.
using json_value = nlohmann::ordered_json;
// False (with the parser's message in `error`) when `text` is not one JSON value.
// A log's bytes as its blocks, and back.
std::vector<std::string> blocks_of(const std::string& bytes);
std::string joined(const std::vector<std::string>& blocks);
// A copy that failed its check at one station: a damaged byte, the flag set.
std::string damaged(std::string block);

bool parse_json(const std::string& text, json_value& out, std::string& error);

}  // namespace decode_test
