// SPDX-License-Identifier: GPL-3.0-or-later
// The reception state machine fed a random byte stream from the memory modem,
// with random pauses on the virtual clock, changes of the block line, port
// errors and overflows of the driver's receive queue, while every block is
// logged.
//
// Input: one byte of settings (bit 0 a Mk II modem, bits 1-2 the block
// line), then operations, each a byte and its arguments.
//
// Promises checked: the byte count of the block being collected stays below
// the block length; every routed block is logged, as it was routed, so the
// log grows by 512 bytes per block; a whole correct block that arrives
// while no block is being collected is routed as "OK".
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "common/panel_controls.h"
#include "intake/routed_block_hook.h"
#include "platform/platform.h"
#include "recording/logging.h"
#include "recording/recording_state.h"
#include "target_support.h"

namespace {

constexpr std::uint8_t block_lines[] = {MS_CTS_ON, MS_DSR_ON, MS_RING_ON, MS_RLSD_ON};
constexpr const char* block_settings[] = {"16", "32", "64", "128"};

// Written by the routed-block listener, read by the checks. One run.
struct run_state {
    std::vector<std::uint8_t> routed;  // every routed block as logged
    std::string log_path;
};
run_state run;

std::vector<std::uint8_t> good_block(std::uint8_t seed) {
    std::vector<std::uint8_t> block(DATA_BLOCK_SIZE);
    block[0] = 'Q';
    for (std::size_t i = 1; i < DATA_BLOCK_SIZE; ++i) {
        block[i] = static_cast<std::uint8_t>(seed + i * 7);
    }
    if (intake.block_length == WIRE_BLOCK_SIZE) {
        const std::uint16_t crc = fuzz::block_crc(block.data());
        block.push_back(static_cast<std::uint8_t>(crc >> 8));
        block.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    }
    return block;
}

void write_settings(std::uint8_t settings) {
    write_private_profile_string("COM", "Modem", (settings & 1) != 0 ? "514" : "512", "ZANVIK.INI");
    write_private_profile_string("COM", "Block", block_settings[(settings >> 1) & 3], "ZANVIK.INI");
}

void check_log() {
    fuzz::check(intake.rx_count < intake.block_length, "a block never outgrows its length");
    if (recording.log_file == nullptr) {
        return;
    }
    struct stat info {};
    fuzz::check(::stat(run.log_path.c_str(), &info) == 0, "the log file is there");
    fuzz::check(static_cast<std::size_t>(info.st_size) == run.routed.size(),
                "every routed block is logged, 512 bytes each");
}

void check_logged_bytes() {
    std::FILE* log = std::fopen(run.log_path.c_str(), "rb");
    fuzz::check(log != nullptr, "the log file reads back");
    std::vector<std::uint8_t> bytes(run.routed.size() + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), log);
    std::fclose(log);
    fuzz::check(
        got == run.routed.size() && std::equal(run.routed.begin(), run.routed.end(), bytes.begin()),
        "the log holds the blocks as they were routed");
}

void feed_good_block(headless_host& host, memory_comm_device& modem, std::uint8_t seed) {
    const bool aligned = intake.rx_count == 0;
    modem.feed(good_block(seed));
    host.pump();
    if (aligned) {
        fuzz::check(get_dlg_item_text(windows.control_panel, PANEL_CRC_FIELD) == "OK",
                    "a whole correct block is routed as OK");
    }
}

// One operation; false when the run is over (the device has gone).
bool operate(FuzzedDataProvider& input, headless_host& host, memory_comm_device& modem) {
    switch (input.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
        case 1: {
            const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(
                input.ConsumeIntegralInRange<std::size_t>(1, 1100));
            modem.feed(bytes);
            host.pump();
            break;
        }
        case 2:
            host.advance(input.ConsumeIntegralInRange<std::uint64_t>(0, 1500));
            break;
        case 3:
            modem.set_modem_status(input.ConsumeBool()
                                       ? block_lines[input.ConsumeIntegralInRange<int>(0, 3)]
                                       : input.ConsumeIntegral<std::uint8_t>());
            break;
        case 4: {
            // More than the driver's queue holds, in one go.
            const std::size_t count = 4096 + input.ConsumeIntegralInRange<std::size_t>(1, 3000);
            modem.feed(std::vector<std::uint8_t>(count, input.ConsumeIntegral<std::uint8_t>()));
            host.pump();
            break;
        }
        case 5:
            modem.inject_error(input.ConsumeIntegral<std::uint16_t>());
            host.pump();
            break;
        case 6:
            feed_good_block(host, modem, input.ConsumeIntegral<std::uint8_t>());
            break;
        default:
            if (input.ConsumeIntegralInRange<int>(0, 15) == 0) {
                modem.vanish();
                host.pump();
                return false;
            }
            host.advance(600);
            break;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static headless_host host;
    FuzzedDataProvider input(data, size);
    run = {};
    const std::shared_ptr<memory_comm_device> modem = fuzz::start_fresh_application(
        host, [&input] { write_settings(input.ConsumeIntegral<std::uint8_t>()); });
    run.log_path = fuzz::scratch_directory() + "/reception.DAT";
    std::remove(run.log_path.c_str());
    std::uint64_t cut_bytes = 0;
    fuzz::check(open_log_file(run.log_path, cut_bytes), "the log file opens");
    add_routed_block_listener([](const routed_block& block) {
        run.routed.insert(run.routed.end(), block.bytes, block.bytes + DATA_BLOCK_SIZE);
    });
    for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
        const bool going = operate(input, host, *modem);
        check_log();
        if (!going) {
            break;
        }
    }
    check_logged_bytes();
    close_log_file();
    run = {};
    fuzz::end_application_run(host);
    return 0;
}
