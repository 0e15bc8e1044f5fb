// SPDX-License-Identifier: GPL-3.0-or-later
// The display windows' templates: captions, fonts, styles, and a layout in
// which every control lies inside the window and no two visible fields share
// space (a shade is a frame around others, so it may enclose them).
#include <gtest/gtest.h>

#include "displays/display_windows.h"
#include "platform/messages.h"
#include "resources/templates.h"

namespace {

// Checks the dialog templates as data, without opening a window. The tests walk one table of
// expected windows, look up a template by number with zanvik_dialog, and test either its own
// attributes or the rectangles of its controls. The expected width and height serve twice: as
// values the template must have, and as bounds its controls must keep to. Only the first test
// checks the lookup for null; the others dereference the result directly, so each number in the
// table must name an existing template.
struct expected_window {
    int number;
    const char* caption;
    const char* font_name;
    int font_size;
    int width, height;
};

// A row added here goes through every test below. An empty font name with size 0 is what a
// template without its own font holds. The message window's caption is empty because it follows
// the selected type at run time.
constexpr expected_window display_windows[] = {
    {STATUS_DIALOG, "Status", "System", 10, 236, 90},
    {NAVIGATION_DIALOG, "Navigation", "", 0, 185, 99},
    {POWER_DIALOG, "Power", "", 0, 228, 83},
    {TEMPERATURE_DIALOG, "Temperature", "", 0, 196, 66},
    {MESSAGE_DIALOG, "", "Courier", 10, 268, 72},
};

// Strict comparisons make touching edges no overlap: a control at x 10 with width 20 ends at 30,
// and one that starts at x 30 passes since 30 < 30 is false.
bool overlap(const control_template& a, const control_template& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(display_templates, caption_font_size_and_style) {
    for (const expected_window& e : display_windows) {
        const dialog_template* t = zanvik_dialog(e.number);
        ASSERT_NE(t, nullptr) << "dialog " << e.number;
        EXPECT_EQ(t->caption, e.caption);
        EXPECT_EQ(t->font_name, e.font_name) << "dialog " << e.number;
        EXPECT_EQ(t->font_size, e.font_size) << "dialog " << e.number;
        EXPECT_EQ(t->width, e.width);
        EXPECT_EQ(t->height, e.height);
        // An exact match, so a style bit beyond these three fails as well as a missing one.
        EXPECT_EQ(t->style, WS_POPUP | WS_VISIBLE | WS_CAPTION) << "no system menu";
    }
}

TEST(display_templates, controls_lie_inside_the_window) {
    for (const expected_window& e : display_windows) {
        for (const control_template& c : zanvik_dialog(e.number)->controls) {
            EXPECT_GE(c.x, 0) << e.number << "/" << c.id << " " << c.text;
            EXPECT_GE(c.y, 0) << e.number << "/" << c.id << " " << c.text;
            // The far edge itself is allowed: in the 236 wide Status window a control at x 200 may
            // be 36 wide, not 37.
            EXPECT_LE(c.x + c.width, e.width) << e.number << "/" << c.id << " " << c.text;
            EXPECT_LE(c.y + c.height, e.height) << e.number << "/" << c.id << " " << c.text;
        }
    }
}

TEST(display_templates, visible_fields_do_not_overlap) {
    for (const expected_window& e : display_windows) {
        const auto& controls = zanvik_dialog(e.number)->controls;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const control_template& a = controls[i];
                const control_template& b = controls[j];
                // A hidden control may share space with a visible one, so a pair counts only when
                // both are shown.
                const bool both_shown = (a.style & WS_VISIBLE) && (b.style & WS_VISIBLE);
                const bool fields = a.kind != control_kind::shade && b.kind != control_kind::shade;
                if (both_shown && fields) {
                    EXPECT_FALSE(overlap(a, b))
                        << "dialog " << e.number << ": " << a.id << " '" << a.text << "' and "
                        << b.id << " '" << b.text << "'";
                }
            }
        }
    }
}

// Each group box in a window is either beside or around the others, never
// across one: boxes that touch share only an edge.
TEST(display_templates, group_boxes_do_not_cross) {
    for (const expected_window& e : display_windows) {
        std::vector<control_template> boxes;
        for (const control_template& c : zanvik_dialog(e.number)->controls) {
            if (c.kind == control_kind::shade) {
                boxes.push_back(c);
            }
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                // A box wholly inside another also overlaps it, so nested boxes fail here just as
                // crossing ones do.
                EXPECT_FALSE(overlap(boxes[i], boxes[j]))
                    << "dialog " << e.number << ": boxes " << boxes[i].text << " and "
                    << boxes[j].text;
            }
        }
    }
}

TEST(display_templates, every_field_sits_in_one_group_box) {
    for (const expected_window& e : display_windows) {
        const auto& controls = zanvik_dialog(e.number)->controls;
        for (const control_template& c : controls) {
            if (c.kind == control_kind::shade || !(c.style & WS_VISIBLE)) {
                continue;
            }
            // Inside means strictly inside on all four sides: in a box at x 4 with width 50 a
            // field may span 5 to 53, and one that touches the border is not counted.
            int inside = 0;
            for (const control_template& box : controls) {
                if (box.kind == control_kind::shade && c.x > box.x && c.y > box.y &&
                    c.x + c.width < box.x + box.width && c.y + c.height < box.y + box.height) {
                    ++inside;
                }
            }
            EXPECT_EQ(inside, 1) << "dialog " << e.number << ": " << c.id << " '" << c.text << "'";
        }
    }
}

}  // namespace
