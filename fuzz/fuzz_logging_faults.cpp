// SPDX-License-Identifier: GPL-3.0-or-later
// Logging on a disk that fails at a byte the input chooses: blocks arrive
// from the memory modem while the log's writes fail there with a full disk,
// a file size limit, a failing drive, or an interrupted write, part way into
// a block or at its start; logging is paused, resumed, and started again
// after a failure.
//
// Input: operations, each a byte and its arguments.
//
// Promises checked: the log is always whole blocks, exactly the blocks routed
// while logging wrote them, in order; a failed write stops logging with the
// message that names its reason, and an interrupted write is retried, so the
// block goes in whole and nothing is said.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "intake/routed_block_hook.h"
#include "platform/io_faults.h"
#include "platform/platform.h"
#include "recording/logging.h"
#include "recording/recording_state.h"
#include "target_support.h"

namespace {

constexpr int errors[] = {ENOSPC, EFBIG, EIO, EINTR};

// Written by the routed-block listener and the operations. One run.
struct run_state {
    std::vector<std::uint8_t> logged;  // what the log must hold
    std::string log_path;
    int armed_error = 0;  // the fault armed, 0 when none is
    std::size_t boxes_seen = 0;
};
run_state run;

std::vector<std::uint8_t> block_of(std::uint8_t seed) {
    std::vector<std::uint8_t> block(DATA_BLOCK_SIZE);
    for (std::size_t i = 0; i < DATA_BLOCK_SIZE; ++i) {
        block[i] = static_cast<std::uint8_t>(seed + i * 13);
    }
    block[0] = 'K';
    return block;
}

std::vector<std::uint8_t> file_bytes() {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(run.log_path.c_str(), "rb")) {
        std::uint8_t chunk[4096];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        std::fclose(file);
    }
    return bytes;
}

// The write that takes the log past byte `at` of what is written from now
// fails there: a short write of the bytes before it, then the error.
void arm_at_byte(std::uint32_t at, int error) {
    io_fault fault;
    fault.call = io_call::write;
    fault.nth = at / DATA_BLOCK_SIZE + 1;
    fault.error = error;
    fault.short_bytes = at % DATA_BLOCK_SIZE;
    fault.short_write = fault.short_bytes != 0;
    arm_io_fault(fault);
    run.armed_error = error;
}

void receive(headless_host& host, memory_comm_device& modem, std::uint8_t seed) {
    const bool writing = recording.logging_active == 1 && recording.log_file != nullptr;
    const std::vector<std::uint8_t> block = block_of(seed);
    modem.set_modem_status(MS_CTS_ON);
    modem.feed(block);
    host.pump();
    const bool failed = writing && recording.log_file == nullptr;
    if (writing && !failed) {
        run.logged.insert(run.logged.end(), block.begin(), block.end());
    }
    if (failed) {
        fuzz::check(run.armed_error != 0 && run.armed_error != EINTR,
                    "a write fails only where the disk failed, and not when interrupted");
        fuzz::check(host.message_boxes.size() == run.boxes_seen + 1, "the failure is told once");
        fuzz::check(
            host.message_boxes.back().text ==
                "Unable to write to the log file.\n" + std::string(std::strerror(run.armed_error)),
            "the message names the reason");
        run.boxes_seen = host.message_boxes.size();
        clear_io_faults();
        run.armed_error = 0;
    }
    fuzz::check(host.message_boxes.size() == run.boxes_seen, "nothing else is told");
}

void start_logging() {
    if (recording.log_file != nullptr) {
        return;
    }
    std::uint64_t cut_bytes = 0;
    fuzz::check(open_log_file(run.log_path, cut_bytes), "the log file opens");
    fuzz::check(cut_bytes == 0, "a failed write left no partial block to cut");
}

void operate(FuzzedDataProvider& input, headless_host& host, memory_comm_device& modem) {
    switch (input.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
        case 1:
            receive(host, modem, input.ConsumeIntegral<std::uint8_t>());
            break;
        case 2: {
            const std::uint32_t at = input.ConsumeIntegralInRange<std::uint32_t>(0, 8 * 512);
            arm_at_byte(at, errors[input.ConsumeIntegralInRange<int>(0, 3)]);
            break;
        }
        case 3:
            if (windows.logging_window != 0) {
                const bool writing = recording.logging_active == 1;
                user::click(windows.logging_window,
                            writing ? LOGGING_PAUSE_BUTTON : LOGGING_RESUME_BUTTON);
            }
            break;
        default:
            start_logging();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static headless_host host;
    FuzzedDataProvider input(data, size);
    run = {};
    const std::shared_ptr<memory_comm_device> modem = fuzz::start_fresh_application(host);
    run.log_path = fuzz::scratch_directory() + "/faults.DAT";
    std::remove(run.log_path.c_str());
    run.boxes_seen = host.message_boxes.size();
    start_logging();
    for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
        operate(input, host, *modem);
        const std::vector<std::uint8_t> bytes = file_bytes();
        fuzz::check(bytes.size() % DATA_BLOCK_SIZE == 0, "the log is whole blocks");
        fuzz::check(bytes == run.logged, "the log holds the blocks written, in order");
    }
    clear_io_faults();
    close_log_file();
    run = {};
    fuzz::end_application_run(host);
    return 0;
}
