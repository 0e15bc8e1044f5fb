// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog 1, the control panel: its frame and every control, in order, with
// the identifier, kind, text and place the panel's code and users rely on.
#include <gtest/gtest.h>

#include <vector>

#include "platform/messages.h"
#include "resources/panel_ids.h"
#include "resources/templates.h"
#include "support/template_checks.h"

namespace {

constexpr control_kind radio = control_kind::auto_radio_button;
constexpr control_kind auto_box = control_kind::auto_check_box;
// Unlike an auto box, a plain check box doesn't flip its own mark when clicked, as in Windows
// dialogs: the code behind the panel has to set it.
constexpr control_kind plain_box = control_kind::check_box;
constexpr control_kind shade = control_kind::shade;
constexpr control_kind label = control_kind::static_text;

// Each row gives identifier, kind, text, then x, y, width and height. Row order counts: the first
// eight rows, seven radio buttons and then "Status", are the ones the group test below reaches by
// index. The labels with empty text share the y of the caption to their left, so 300 at y 14 sits
// beside "Block".
const std::vector<expected_control> panel_controls = {
    {119, radio, "Off", 5, 94, 21, 10},
    {111, radio, "Raw", 5, 64, 25, 10},
    {113, radio, "K", 5, 74, 16, 10},
    {114, radio, "M", 5, 84, 17, 10},
    {116, radio, "Y", 34, 64, 17, 10},
    {117, radio, "L", 34, 74, 16, 10},
    {118, radio, "N", 34, 84, 17, 10},
    {105, auto_box, "Status", 5, 119, 31, 10},
    {101, auto_box, "Nav", 5, 129, 25, 10},
    {102, auto_box, "Power", 5, 139, 31, 10},
    {103, auto_box, "Temp", 5, 149, 29, 10},
    {131, auto_box, "Events", 5, 159, 34, 10},
    {106, plain_box, "Playback", 5, 175, 42, 10},
    {120, shade, "Blocks", 2, 54, 63, 52},
    {121, label, "Block", 5, 14, 20, 8},
    {300, label, "", 33, 14, 16, 8},
    {123, label, "Bytes", 5, 23, 20, 8},
    {301, label, "", 33, 23, 16, 8},
    {125, label, "CRC", 5, 32, 17, 8},
    {302, label, "", 33, 32, 16, 8},
    {132, shade, "Windows", 2, 108, 63, 98},
    {112, shade, "Input", 2, 3, 63, 49},
    {104, auto_box, "Options", 5, 185, 36, 10},
    {133, plain_box, "Trend", 5, 195, 36, 10},
    {107, plain_box, "Log Input", 5, 41, 42, 10},
};

TEST(panel_template, frame_caption_place_and_style) {
    const dialog_template* t = zanvik_dialog(CONTROL_PANEL_DIALOG);
    ASSERT_NE(t, nullptr);
    expect_frame(*t, {"Zanvik", "", 0, 32, 22, 67, 208});  // no font of its own
    // The whole style is compared, so an extra flag fails here just as a missing one does.
    EXPECT_EQ(t->style, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
}

TEST(panel_template, every_control_in_order) {
    const dialog_template* t = zanvik_dialog(CONTROL_PANEL_DIALOG);
    ASSERT_NE(t, nullptr);
    expect_controls(*t, panel_controls);
    for (const control_template& c : t->controls) {
        if (c.kind == shade) {
            // The mask leaves other style bits free; a shade has to carry both of these, and the
            // identifier tells which one failed.
            EXPECT_EQ(c.style & (BSS_FRAME | BSS_CAPTION), BSS_FRAME | BSS_CAPTION) << c.id;
        }
    }
}

// "Off" starts the one group of seven radio buttons; the "Status" box ends it.
TEST(panel_template, the_radio_group_is_the_seven_buttons_from_off) {
    const dialog_template* t = zanvik_dialog(CONTROL_PANEL_DIALOG);
    ASSERT_NE(t, nullptr);
    // A group runs from one WS_GROUP control to the next. A flag at index 1 to 6 would split the
    // radio buttons into two sets, and without the flag at 7 the group would run on into the check
    // boxes.
    for (std::size_t i = 0; i < 8; ++i) {
        const bool starts_group = (t->controls[i].style & WS_GROUP) != 0;
        EXPECT_EQ(starts_group, i == 0 || i == 7) << t->controls[i].id;
    }
}

}  // namespace
