// SPDX-License-Identifier: GPL-3.0-or-later
// Playback of a file that changes between reads: blocks appended (today's
// log, still written), the file cut short or emptied by another program, and
// written anew, between steps forward and back and the Playback window's
// timer.
//
// Input: the file's first bytes, then operations, each a byte and its
// arguments.
//
// Promises checked: after a step or a tick the count is the file's length in
// blocks, rounded up, as field 807 shows it; the position is within the
// count; every block routed is the file's block at that position as the
// file holds it now (never a stale one); a file that got shorter is told
// once each time, and one that only grew is not told.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/app_windows.h"
#include "common/block.h"
#include "intake/routed_block_hook.h"
#include "platform/platform.h"
#include "recording/playback.h"
#include "recording/recording_state.h"
#include "target_support.h"

namespace {

// Written by the listener and the operations. One run.
struct run_state {
    std::string path;
    std::vector<std::uint8_t> file;  // what the file holds now
    std::uint32_t known_blocks = 0;  // the count playback last had
    std::size_t boxes_seen = 0;
    int routed = 0;
};
run_state run;

std::uint32_t blocks_in(std::size_t bytes) {
    return static_cast<std::uint32_t>((bytes + DATA_BLOCK_SIZE - 1) / DATA_BLOCK_SIZE);
}

void write_file(const std::vector<std::uint8_t>& bytes, bool append) {
    std::FILE* file = std::fopen(run.path.c_str(), append ? "ab" : "r+b");
    fuzz::check(file != nullptr, "the played file can be written");
    if (!append) {
        fuzz::check(::ftruncate(::fileno(file), 0) == 0, "the played file can be emptied");
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (!append) {
        run.file.clear();
    }
    run.file.insert(run.file.end(), bytes.begin(), bytes.end());
}

void cut_to(std::size_t length) {
    if (length < run.file.size()) {
        fuzz::check(::truncate(run.path.c_str(), static_cast<off_t>(length)) == 0,
                    "the played file can be cut");
        run.file.resize(length);
    }
}

void on_routed(const routed_block& block) {
    ++run.routed;
    const std::size_t offset =
        static_cast<std::size_t>(recording.playback_position - 1) * DATA_BLOCK_SIZE;
    fuzz::check(recording.playback_position >= 1 && offset + DATA_BLOCK_SIZE <= run.file.size(),
                "a routed block lies wholly within the file");
    bool same = true;
    for (std::size_t i = 0; i < DATA_BLOCK_SIZE; ++i) {
        same = same && block.bytes[i] == run.file[offset + i];
    }
    fuzz::check(same, "the routed block is the file's block at its position, as it is now");
}

// After a look at the file's length: the count, its field, the position and
// what was told.
void check_followed(headless_host& host) {
    const std::uint32_t count = blocks_in(run.file.size());
    fuzz::check(recording.playback_block_count == count, "the count follows the file");
    fuzz::check(
        get_dlg_item_text(windows.playback_window, PLAYBACK_COUNT_FIELD) == std::to_string(count),
        "the window shows the count");
    fuzz::check(recording.playback_position <= count, "the position lies within the file");
    const std::size_t told = count < run.known_blocks ? 1 : 0;
    fuzz::check(host.message_boxes.size() == run.boxes_seen + told,
                "a file cut short is told once, and nothing else is");
    if (told != 0) {
        const std::string text = "The playback file got shorter: it now holds " +
                                 std::to_string(count) + (count == 1 ? " block." : " blocks.");
        fuzz::check(host.message_boxes.back().text == text, "the message gives the new count");
    }
    run.boxes_seen = host.message_boxes.size();
    run.known_blocks = count;
}

void operate(FuzzedDataProvider& input, headless_host& host) {
    switch (input.ConsumeIntegralInRange<int>(0, 6)) {
        case 0:
            playback_next();
            check_followed(host);
            break;
        case 1:
            playback_previous();
            check_followed(host);
            break;
        case 2:
            host.advance(PLAYBACK_FOLLOW_MS);
            check_followed(host);
            break;
        case 3:
            write_file(input.ConsumeBytes<std::uint8_t>(
                           input.ConsumeIntegralInRange<std::size_t>(1, 3 * DATA_BLOCK_SIZE)),
                       true);
            break;
        case 4:
            cut_to(input.ConsumeIntegralInRange<std::size_t>(0, run.file.size()));
            break;
        case 5:
            // Cut short and written again before playback looks.
            write_file(input.ConsumeBytes<std::uint8_t>(
                           input.ConsumeIntegralInRange<std::size_t>(0, 2 * DATA_BLOCK_SIZE)),
                       false);
            break;
        default: {
            const auto steps = input.ConsumeIntegralInRange<int>(1, 8);
            for (int i = 0; i < steps; ++i) {
                playback_next();
            }
            check_followed(host);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static headless_host host;
    FuzzedDataProvider input(data, size);
    run = {};
    fuzz::start_fresh_application(host);
    run.path = fuzz::scratch_directory() + "/changing.DAT";
    std::remove(run.path.c_str());
    write_file(input.ConsumeBytes<std::uint8_t>(
                   input.ConsumeIntegralInRange<std::size_t>(0, 4 * DATA_BLOCK_SIZE)),
               true);
    add_routed_block_listener(on_routed);
    run.boxes_seen = host.message_boxes.size();
    fuzz::check(open_playback_file(run.path), "the file opens");
    run.known_blocks = blocks_in(run.file.size());
    check_followed(host);
    for (int step = 0; step < 48 && input.remaining_bytes() > 0; ++step) {
        operate(input, host);
    }
    close_playback_file();
    run = {};
    fuzz::end_application_run(host);
    return 0;
}
