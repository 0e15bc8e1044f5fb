// SPDX-License-Identifier: GPL-3.0-or-later
// Logging on a disk that fails: every write of a run failed in turn, in each
// way a disk fails. The user is told why, logging stops, reception goes on,
// and the file holds every block written before, whole, and nothing else.
#include "common/app_windows.h"
#include "common/block.h"
#include "recording/logging.h"
#include "recording/recording_state.h"
#include "recording_fixture.h"
#include "resources/file_selection_ids.h"
#include "resources/panel_ids.h"
#include "support/io_fault.h"

namespace recording_test {
namespace {

constexpr unsigned BLOCKS = 3;

class logging_faults : public recording_fixture {
protected:
    void start_logging_into(const std::string& name) {
        host.answer_next_modal([name](hwnd dialog) {
            user::type_text(dialog, SELECT_FILE_NAME_FIELD, name);
            user::click(dialog, IDOK);
        });
        user::click(windows.control_panel, PANEL_LOG_INPUT_BOX);
    }
    void receive_blocks() {
        for (unsigned k = 1; k <= BLOCKS; ++k) {
            receive_block(make_block('M', static_cast<std::uint8_t>(k)));
        }
    }
    // A fresh log, BLOCKS blocks received into it; the write calls made.
    unsigned count_writes(const std::string& name) {
        reset_io_counts();
        start_logging_into(name);
        receive_blocks();
        stop_logging();
        return io_call_count(io_call::write);
    }
};

TEST_F(logging_faults, every_failed_write_is_told_with_its_reason_and_keeps_whole_blocks) {
    start_application();
    const unsigned writes = count_writes("COUNT.DAT");
    ASSERT_EQ(writes, BLOCKS);  // one write a block, straight to the file
    for (const io_failure& failure : io_failures()) {
        for (unsigned nth = 1; nth <= writes; ++nth) {
            SCOPED_TRACE(std::string(failure.name) + ", write " + std::to_string(nth));
            const std::string name = "F" + std::to_string(nth) + failure.name[0] + ".DAT";
            host.message_boxes.clear();
            {
                const armed_io_fault fault(failure.on(io_call::write, nth, 200));
                start_logging_into(name);
                receive_blocks();
            }
            ASSERT_EQ(host.message_boxes.size(), 1u);
            EXPECT_EQ(host.message_boxes[0].text,
                      "Unable to write to the log file.\n" + failure.reason());
            EXPECT_EQ(host.message_boxes[0].caption, "Logging Error");
            EXPECT_EQ(recording.log_file, nullptr);
            EXPECT_EQ(windows.logging_window, 0);
            EXPECT_EQ(check_of(windows.control_panel, PANEL_LOG_INPUT_BOX), 0);
            // The blocks before the failed one, whole: no part of it stays.
            const std::vector<std::uint8_t> logged = read_file(temp / name);
            ASSERT_EQ(logged.size(), (nth - 1) * DATA_BLOCK_SIZE);
            for (unsigned k = 1; k < nth; ++k) {
                EXPECT_EQ(logged[(k - 1) * DATA_BLOCK_SIZE + 5], k);
            }
            EXPECT_EQ(recording.logged_block_count, nth - 1);
            // Reception goes on, and the next block is shown.
            receive_block(make_block('K', 9));
            EXPECT_EQ(dlg_text(windows.control_panel, PANEL_BLOCK_FIELD), "K");
        }
    }
}

// A write that takes part of a block and then the rest (a pipe-like file
// system, an interrupted write) loses nothing: the block is written whole.
TEST_F(logging_faults, a_short_write_that_goes_on_writes_the_block_whole) {
    start_application();
    io_fault fault;
    fault.call = io_call::write;
    fault.nth = 2;
    fault.short_write = true;
    fault.short_bytes = 100;
    {
        const armed_io_fault armed(fault);
        start_logging_into("SHORT.DAT");
        receive_blocks();
        EXPECT_TRUE(io_fault_fired());
    }
    stop_logging();
    EXPECT_TRUE(host.message_boxes.empty());
    const std::vector<std::uint8_t> logged = read_file(temp / "SHORT.DAT");
    ASSERT_EQ(logged.size(), BLOCKS * DATA_BLOCK_SIZE);
    EXPECT_EQ(logged[DATA_BLOCK_SIZE + 300], 2);
}

// The file cannot be opened: the second line of the message says why.
TEST_F(logging_faults, a_failed_open_is_told_with_its_reason) {
    start_application();
    io_fault fault;
    fault.call = io_call::open;
    fault.error = EIO;
    {
        const armed_io_fault armed(fault);
        start_logging_into("OPEN.DAT");
    }
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text,
              std::string("Unable to open the file.\n") + std::strerror(EIO));
    EXPECT_EQ(windows.logging_window, 0);
    EXPECT_EQ(check_of(windows.control_panel, PANEL_LOG_INPUT_BOX), 0);
}

}  // namespace
}  // namespace recording_test
