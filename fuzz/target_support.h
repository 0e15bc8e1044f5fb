// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a scratch directory on a memory file system,
// a fresh application state for every input (so that a finding reproduces
// from its input alone), and the check that turns a broken promise into a
// finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "headless/headless_host.h"
#include "platform/comm.h"

namespace fuzz {

// A directory of this process for the files the targets write: on /dev/shm
// when there is one, so that the settings file's fsync costs no disk time.
// Removed when the process ends.
const std::string& scratch_directory();
// A fresh, empty directory under the scratch directory.
std::string fresh_directory(const std::string& name);
void remove_tree(const std::string& path);

// Every window gone, every port closed and every subsystem's state as at
// program start, with the settings read from (and written to) the scratch
// directory, never the user's.
void fresh_state();

// Releases what the run made (windows, ports, files, state), so that an
// input's allocations balance its frees: libFuzzer then checks for a leak
// only where one may be.
void end_run();

// The application started as at launch on the host, with the memory modem
// under COM2: main window, control panel, port open.
std::shared_ptr<memory_comm_device> start_application(headless_host& host);

// The prologue of the targets that feed a running application: a fresh
// state, no routed-block listener left from the last input, `before_start`
// (the settings the input asks for, say), then the application started.
std::shared_ptr<memory_comm_device> start_fresh_application(
    headless_host& host, const std::function<void()>& before_start = {});
// The epilogue: the listeners removed, what the host kept of the run (its
// surface, the message boxes shown) dropped, and end_run().
void end_application_run(headless_host& host);

// A pipe that holds `bytes` with its writing end closed: its reading end,
// which a run reads as "/dev/fd/N". The bytes must fit in a pipe's buffer.
int pipe_holding(const std::string& bytes);

// What a run of one of zanvik-decode's parts wrote and returned.
struct run_output {
    int status = 0;
    std::string out;
    std::string err;
};
// Runs `part` with its standard output and error in memory.
run_output capture(const std::function<int(std::FILE* out, std::FILE* err)>& part);
// The temporary files of the decode runs (their settings directories) go to
// the scratch directory: for LLVMFuzzerInitialize.
void temporary_files_in_scratch();

// A broken promise of the code under test: printed, then abort(), which
// libFuzzer reports with the input as a crash.
void check(bool condition, const char* what);
void check(bool condition, const std::string& what);

// The CRC-16 (CCITT, from 0xFFFF) of a block's 512 bytes, worked out here
// bit by bit so that the targets check the system's CRC against their own.
std::uint16_t block_crc(const std::uint8_t* bytes);

}  // namespace fuzz
