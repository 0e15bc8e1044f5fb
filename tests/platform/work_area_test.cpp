// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's work area: dialogs placed by their owner's offset and windows
// set beside others always lie wholly on it.
#include "platform/work_area.h"

#include "window_test_support.h"

namespace window_tests {
namespace {

class work_area : public window_test {
protected:
    void SetUp() override { host.set_screen_size(800, 600); }
};

bool overlap(const rect& a, const rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

rect bounds_of(hwnd window) {
    rect r;
    get_window_rect(window, r);
    return r;
}

}  // namespace

TEST_F(work_area, a_rectangle_slides_onto_the_area_keeping_its_size) {
    struct row {
        rect in, out;
    };
    const row rows[] = {
        {{10, 20, 110, 120}, {10, 20, 110, 120}},    // on the screen: stays
        {{750, 20, 850, 120}, {700, 20, 800, 120}},  // past the right edge
        {{10, 550, 110, 650}, {10, 500, 110, 600}},  // past the bottom
        {{-40, -5, 60, 95}, {0, 0, 100, 100}},       // past the left and top
        {{100, 100, 1000, 700}, {0, 0, 900, 600}},   // wider than the screen: left-aligned
    };
    for (const row& r : rows) {
        EXPECT_EQ(fit_on_work_area(r.in), r.out) << r.in.left << "," << r.in.top;
    }
}

TEST_F(work_area, a_dialog_offset_from_an_owner_near_the_edge_stays_on_screen) {
    const hwnd owner = make_window();
    move_window(owner, 760, 560, 30, 30, true);
    const hwnd dialog = make_dialog(CONTROLS_DIALOG, owner);
    ASSERT_NE(dialog, 0);
    const rect r = bounds_of(dialog);
    EXPECT_LE(r.right, 800);
    EXPECT_LE(r.bottom, 600);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
}

TEST_F(work_area, a_window_is_set_beside_the_ones_it_must_not_cover) {
    const hwnd kept = make_window();
    move_window(kept, 100, 100, 200, 100, true);
    const hwnd other = make_window();
    move_window(other, 150, 150, 300, 200, true);
    EXPECT_TRUE(place_clear_of(other, {kept}));
    const rect r = bounds_of(other);
    EXPECT_FALSE(overlap(r, bounds_of(kept)));
    EXPECT_EQ(r.width(), 300);
    EXPECT_LE(r.right, 800);

    // No room anywhere: it stays where it was, on the screen.
    const hwnd huge = make_window();
    move_window(huge, 0, 0, 790, 590, true);
    EXPECT_FALSE(place_clear_of(huge, {kept}));
    EXPECT_EQ(bounds_of(huge), (rect{0, 0, 790, 590}));
}

// A window too large for any place clear of the others is made smaller to
// fit the largest free band beside them, but never below its least size.
TEST_F(work_area, a_window_too_large_for_the_room_beside_the_others_is_made_smaller) {
    const hwnd panel = make_window();
    move_window(panel, 10, 10, 120, 400, true);
    const hwnd playback = make_window();
    move_window(playback, 10, 420, 300, 170, true);
    const hwnd graph = make_window();
    move_window(graph, 24, 24, 600, 450, true);
    EXPECT_TRUE(fit_clear_of(graph, {panel, playback}, 360, 240));
    const rect r = bounds_of(graph);
    EXPECT_FALSE(overlap(r, bounds_of(panel)));
    EXPECT_FALSE(overlap(r, bounds_of(playback)));
    EXPECT_EQ(r, (rect{318, 0, 800, 450}));  // right of both, as wide as room allows
    EXPECT_LE(r.right, 800);

    move_window(graph, 24, 24, 600, 450, true);
    EXPECT_FALSE(fit_clear_of(graph, {panel, playback}, 700, 240));  // never that small
    EXPECT_EQ(bounds_of(graph).width(), 600);
}

// The layout for windows without a place of their own, on an 800 by 600
// screen with a 100 by 400 panel at (10, 10): a column right of the panel
// from its top down, then the next column, then below the panel; where
// nothing is free, clear of the panel and over as little as it can.
TEST_F(work_area, the_layout_fills_columns_beside_the_first_window) {
    const rect panel{10, 10, 110, 410};
    struct row {
        const char* what;
        rect size;
        std::vector<rect> others;  // open besides the panel
        rect expected;
    };
    const std::vector<row> rows = {
        {"first, at the panel's top right", {0, 0, 300, 200}, {}, {118, 10, 418, 210}},
        {"under the first", {0, 0, 300, 200}, {{118, 10, 418, 210}}, {118, 218, 418, 418}},
        {"the next column",
         {0, 0, 300, 200},
         {{118, 10, 418, 210}, {118, 218, 418, 418}, {118, 426, 418, 590}},
         {426, 10, 726, 210}},
        {"under the panel when the right is full",
         {0, 0, 90, 150},
         {{118, 10, 790, 590}},
         {10, 418, 100, 568}},
        {"nothing free: clear of the panel, over the least",
         {0, 0, 300, 200},
         {{118, 10, 790, 590}},
         {500, 400, 800, 600}},
    };
    for (const row& r : rows) {
        std::vector<rect> taken{panel};
        taken.insert(taken.end(), r.others.begin(), r.others.end());
        const rect at = layout_place(r.size, taken);
        EXPECT_EQ(at, r.expected) << r.what;
        EXPECT_FALSE(overlap(at, panel)) << r.what;
    }
    EXPECT_EQ(layout_place({0, 0, 300, 200}, {}), (rect{10, 10, 310, 210}));
}

}  // namespace window_tests
