// SPDX-License-Identifier: GPL-3.0-or-later
// Invalidation and painting into the headless host's recording surface.
#include "window_test_support.h"

using namespace window_tests;

namespace {

// A test sets a hook that answers WM_PAINT, marks the window with invalidate and lets the host
// pump, then reads what the recording surface holds. Paints can also be started directly, with
// update_window or paint_window.
class painting : public window_test {
protected:
    hwnd window = make_window();
    // Tests call this themselves, since some need another hook or none. Only WM_PAINT is answered
    // here; other messages pass on to their usual handling.
    void draw_on_paint() {
        procs.hook = [](hwnd w, unsigned id, wparam, lparam) -> lresult {
            if (id != WM_PAINT) {
                return PASS_ON;
            }
            paint_surface& surface = begin_paint(w);
            surface.move_to(1, 2);
            surface.line_to(3, 4);
            // This line starts where the last one ended, at (3, 4).
            surface.line_to(5, 6);
            surface.draw_text("Orbit", {0, 0, 40, 16}, DT_CENTER | DT_SINGLELINE);
            end_paint(w);
            return 0;
        };
    }
};

TEST_F(painting, InvalidateMarksAndNotifies) {
    host.changes.clear();
    EXPECT_TRUE(invalidate(window, false));
    EXPECT_TRUE(find_window(window)->invalid);
    EXPECT_TRUE(host.changed(window, window_change::invalidated));
    EXPECT_FALSE(invalidate(9999, false));
}

TEST_F(painting, PumpPaintsInvalidWindowsIntoTheSurface) {
    draw_on_paint();
    invalidate(window, false);
    host.pump();
    using line = recording_surface::line;
    // Each line_to is recorded as a segment with its own start, so one move_to and two line_to
    // calls give two entries.
    EXPECT_EQ(host.surface.lines, (std::vector<line>{{{1, 2}, {3, 4}}, {{3, 4}, {5, 6}}}));
    ASSERT_EQ(host.surface.texts.size(), 1u);
    EXPECT_EQ(host.surface.texts[0].value, "Orbit");
    EXPECT_EQ(host.surface.texts[0].flags, DT_CENTER | DT_SINGLELINE);
    // The window was invalidated without the erase flag, so no background is filled.
    EXPECT_TRUE(host.surface.backgrounds.empty());
    EXPECT_FALSE(find_window(window)->invalid);
}

TEST_F(painting, ErasingFillsTheClientAreaFirst) {
    draw_on_paint();
    invalidate(window, true);
    host.pump();
    ASSERT_EQ(host.surface.backgrounds.size(), 1u);
    // The rectangle is in the window's own client coordinates, hence the origin at 0, 0.
    EXPECT_EQ(host.surface.backgrounds[0], (rect{0, 0, 298, 179}));
}

TEST_F(painting, EachPaintStartsFromAClearedSurface) {
    draw_on_paint();
    invalidate(window, false);
    host.pump();
    invalidate(window, false);
    host.pump();
    // One paint draws two segments; four would mean that the second paint was added to the first.
    EXPECT_EQ(host.surface.lines.size(), 2u);
}

TEST_F(painting, HiddenWindowsAreNotPainted) {
    draw_on_paint();
    show_window(window, SW_HIDE);
    invalidate(window, false);
    host.pump();
    EXPECT_TRUE(host.surface.lines.empty());
    show_window(window, SW_SHOW);
    // Showing the window is enough to get it painted: the test does not invalidate it again.
    host.pump();
    EXPECT_EQ(host.surface.lines.size(), 2u);
}

TEST_F(painting, OutsideAPaintDrawingGoesNowhere) {
    // With no paint under way, begin_paint still returns a surface that can be drawn on, but it is
    // not the host's, so nothing is recorded. The cast below only gives both addresses the same
    // type.
    paint_surface& surface = begin_paint(window);
    surface.move_to(0, 0);
    surface.line_to(10, 10);
    surface.fill_background({0, 0, 1, 1});
    EXPECT_NE(&surface, static_cast<paint_surface*>(&host.surface));
    EXPECT_TRUE(host.surface.lines.empty());
}

TEST_F(painting, TheSurfaceHasTheHostsFontMeasures) {
    host.surface.font = {20, 2, 9};
    text_metrics seen;
    procs.hook = [&](hwnd w, unsigned id, wparam, lparam) -> lresult {
        if (id == WM_PAINT) {
            seen = begin_paint(w).metrics();
            end_paint(w);
            return 0;
        }
        return PASS_ON;
    };
    // The window is painted straight into the given surface, with no invalidate or pump before it,
    // and seen is filled by the time the call returns.
    paint_window(window, host.surface);
    EXPECT_EQ(seen.height, 20);
    EXPECT_EQ(seen.external_leading, 2);
    EXPECT_EQ(seen.average_width, 9);
}

TEST_F(painting, UpdateWindowPaintsOnlyAMarkedWindow) {
    procs.log.clear();
    update_window(window);
    // Without a mark, update_window sends nothing. With one, it paints before it returns, so no
    // pump is needed.
    EXPECT_EQ(count_of(WM_PAINT), 0);
    invalidate(window, false);
    update_window(window);
    EXPECT_EQ(count_of(WM_PAINT), 1);
    EXPECT_FALSE(find_window(window)->invalid);
}

}  // namespace
