// SPDX-License-Identifier: GPL-3.0-or-later
// The block filters: the test on byte 0, and the "Filters" dialog's marks.
#include "recording/block_filters.h"

#include "common/bwcc.h"
#include "recording/recording_state.h"
#include "recording_fixture.h"
#include "resources/filters_ids.h"

namespace recording_test {
namespace {

struct filter_case {
    std::uint16_t flags;
    std::uint8_t byte0;
    bool passes;
};

class block_filter_rules : public ::testing::TestWithParam<filter_case> {};

TEST_P(block_filter_rules, decide_from_byte_0) {
    const filter_case& c = GetParam();
    recording = {};
    recording.filter_flags = c.flags;
    std::vector<std::uint8_t> block = make_block(c.byte0);
    EXPECT_EQ(block_passes_filter(block.data()), c.passes)
        << "flags " << c.flags << " byte 0 " << int(c.byte0);
}

constexpr std::uint16_t all_letters =
    FILTER_K | FILTER_L | FILTER_M | FILTER_N | FILTER_Q | FILTER_Y;

INSTANTIATE_TEST_SUITE_P(
    block_filters, block_filter_rules,
    ::testing::Values(
        // At start everything passes, failed blocks included.
        filter_case{0x00FF, 'Q', true}, filter_case{0x00FF, 'K' | 0x80, true},
        filter_case{0x00FF, 0x80, true}, filter_case{0x00FF, 'P', true},
        // Without "Good or Bad CRC" only failed blocks are skipped, 0x80 among them.
        filter_case{all_letters, 'Q', true}, filter_case{all_letters, 'Q' | 0x80, false},
        filter_case{all_letters, 0x80, false}, filter_case{all_letters, '7' | 0x80, false},
        // Nothing marked: only good blocks of other types pass.
        filter_case{0, 'P', true}, filter_case{0, '3', true}, filter_case{0, 0x00, true},
        filter_case{0, 'K', false}, filter_case{0, 'Y', false}, filter_case{0, 'P' | 0x80, false},
        // Each letter's own bit; K is bit 6, after Y.
        filter_case{FILTER_K, 'K', true}, filter_case{0x02, 'K', false},
        filter_case{FILTER_L, 'L', true}, filter_case{FILTER_M, 'M', true},
        filter_case{FILTER_N, 'N', true}, filter_case{FILTER_Y, 'Y', true},
        filter_case{FILTER_Q, 'Q', true}, filter_case{FILTER_Q, 'M', false},
        // A failed K block needs both bits.
        filter_case{FILTER_K, 'K' | 0x80, false},
        filter_case{FILTER_K | FILTER_ANY_CRC, 'K' | 0x80, true},
        // Only Q unmarked: Q skipped whether failed or not, everything else admitted.
        filter_case{0x00FF & ~FILTER_Q, 'Q', false},
        filter_case{0x00FF & ~FILTER_Q, 'Q' | 0x80, false},
        filter_case{0x00FF & ~FILTER_Q, 'M' | 0x80, true},
        // Lower-case letters are other types.
        filter_case{0, 'q', true}));

struct box {
    int id;
    std::uint16_t bit;
};
constexpr box boxes[] = {{FILTERS_ANY_CRC_BOX, FILTER_ANY_CRC},
                         {FILTERS_Q_BOX, FILTER_Q},
                         {FILTERS_L_BOX, FILTER_L},
                         {FILTERS_M_BOX, FILTER_M},
                         {FILTERS_N_BOX, FILTER_N},
                         {FILTERS_Y_BOX, FILTER_Y},
                         {FILTERS_K_BOX, FILTER_K}};

class filters_dialog : public recording_fixture {
protected:
    void run(headless_host::modal_script script) {
        host.answer_next_modal(std::move(script));
        bwcc_dialog_box(FILTERS_DIALOG, 0, filters_dialog_proc);
    }
    std::uint16_t marks_of(hwnd dialog) const {
        std::uint16_t marks = 0;
        for (const box& b : boxes) {
            if (check_of(dialog, b.id) == 1) {
                marks |= b.bit;
            }
        }
        return marks;
    }
};

TEST_F(filters_dialog, opens_with_all_seven_boxes_marked_at_start) {
    EXPECT_EQ(recording.filter_flags, 0x00FF);
    run([&](hwnd dialog) {
        EXPECT_EQ(get_window_text(dialog), "Filters");
        EXPECT_EQ(marks_of(dialog), 0x7F);
        user::click(dialog, IDOK);
    });
    EXPECT_EQ(recording.filter_flags, 0x007F);  // bit 7 has no box and goes
    EXPECT_EQ(host.unanswered_modals, 0);
}

TEST_F(filters_dialog, marks_follow_the_word_and_ok_takes_the_boxes) {
    recording.filter_flags = FILTER_Q | FILTER_K;
    run([&](hwnd dialog) {
        EXPECT_EQ(marks_of(dialog), FILTER_Q | FILTER_K);
        user::click(dialog, FILTERS_K_BOX);        // K off
        user::click(dialog, FILTERS_ANY_CRC_BOX);  // any CRC on
        user::click(dialog, IDOK);
    });
    EXPECT_EQ(recording.filter_flags, FILTER_Q | FILTER_ANY_CRC);
}

TEST_F(filters_dialog, cancel_keeps_the_word_and_the_next_opening_shows_the_old_marks) {
    recording.filter_flags = FILTER_M | FILTER_Y;
    run([&](hwnd dialog) {
        user::click(dialog, FILTERS_M_BOX);
        user::click(dialog, FILTERS_Q_BOX);
        user::click(dialog, IDCANCEL);
    });
    EXPECT_EQ(recording.filter_flags, FILTER_M | FILTER_Y);
    run([&](hwnd dialog) {
        EXPECT_EQ(marks_of(dialog), FILTER_M | FILTER_Y);
        user::press_escape(dialog);
    });
    EXPECT_EQ(recording.filter_flags, FILTER_M | FILTER_Y);
}

}  // namespace
}  // namespace recording_test
