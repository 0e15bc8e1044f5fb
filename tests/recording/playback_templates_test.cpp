// SPDX-License-Identifier: GPL-3.0-or-later
// The Playback window (dialog 4) and the "Filters" dialog (dialog 13) as
// their templates give them: caption, class, place and size, and every
// control's identifier, kind, text, rectangle, face and shade.
#include <gtest/gtest.h>

#include "platform/messages.h"
#include "resources/filters_ids.h"
#include "resources/playback_ids.h"
#include "resources/templates.h"
#include "support/template_checks.h"

namespace {

// A control with its picture and, for a shade, its BSS_ form bits.
struct expected_face_control {
    expected_control control;
    // Rows that leave this out still check something: the test compares the picture of every
    // control, so the default demands that the template gives none.
    button_bitmap bitmap = button_bitmap::none;
    // Looked at only when the control's kind is shade; for other kinds a value here would have no
    // effect.
    unsigned long shade = 0;
};

// The order of `controls` matters, since the test pairs them with the template's controls by index
// and not by identifier.
struct expected_dialog {
    int number;
    const char* caption;
    int x, y, width, height;
    std::vector<expected_face_control> controls;
};

constexpr auto picture = control_kind::picture_button;
constexpr auto push = control_kind::push_button;
constexpr auto box = control_kind::auto_check_box;
constexpr auto label = control_kind::static_text;
constexpr auto shade = control_kind::shade;

// The four numbers after each caption are x, y, width and height, so Playback is expected at 102,
// 40 with a size of 121 by 50. A control added to a template needs its row at the same place here,
// or the counts differ and the test stops.
const expected_dialog dialogs[] = {
    {PLAYBACK_DIALOG,
     "Playback",
     102,
     40,
     121,
     50,
     {
         {{PLAYBACK_LAST_BUTTON, picture, "Last", 35, 32, 16, 16}, button_bitmap::step_back},
         {{PLAYBACK_NEXT_BUTTON, picture, "Next", 52, 32, 16, 16}, button_bitmap::step_forward},
         {{PLAYBACK_END_BUTTON, picture, "", 103, 32, 16, 16}, button_bitmap::pause},
         {{PLAYBACK_NAME_FIELD, label, "", 6, 6, 82, 8}},
         // The number row is shared out so that both numbers hold ten digits.
         {{804, label, "Block", 6, 16, 17, 8}},
         {{PLAYBACK_POSITION_FIELD, label, "", 24, 16, 28, 8}},
         {{806, label, "of", 53, 16, 8, 8}},
         {{PLAYBACK_COUNT_FIELD, label, "", 62, 16, 26, 8}},
         {{808, shade, "", 3, 3, 88, 24}, button_bitmap::none, BSS_FRAME},
         {{PLAYBACK_FILTERS_BUTTON, push, "Filters", 94, 2, 24, 12}},
         {{810, shade, "", 0, 29, 121, 2}, button_bitmap::none, BSS_HLINE},
         {{PLAYBACK_GRAPH_BUTTON, push, "Graph", 94, 15, 24, 12}},
     }},
    {FILTERS_DIALOG,
     "Filters",
     67,
     13,
     121,
     84,
     {
         {{FILTERS_K_BOX, box, "K Blocks", 7, 8, 39, 10}},
         {{FILTERS_L_BOX, box, "L Blocks", 7, 18, 39, 10}},
         {{FILTERS_M_BOX, box, "M Blocks", 7, 28, 39, 10}},
         {{FILTERS_N_BOX, box, "N Blocks", 7, 38, 39, 10}},
         {{FILTERS_Q_BOX, box, "Q Blocks", 7, 48, 39, 10}},
         {{FILTERS_Y_BOX, box, "Y Blocks", 7, 58, 39, 10}},
         {{FILTERS_ANY_CRC_BOX, box, "Good or Bad CRC", 7, 68, 67, 10}},
         {{IDOK, picture, "", 84, 15, 32, 20}},
         {{IDCANCEL, picture, "", 84, 49, 32, 20}},
         {{106, shade, "", 4, 6, 73, 75}, button_bitmap::none, BSS_FRAME},
         {{109, shade, "", 80, 0, 2, 84}, button_bitmap::none, BSS_VLINE},
     }},
};

// A failed ASSERT leaves the whole test, so a missing Playback template or a wrong control count
// there also keeps Filters from being checked. A failed EXPECT lets the loops go on.
TEST(playback_templates, give_the_windows_and_their_controls) {
    for (const expected_dialog& e : dialogs) {
        // Names the dialog in each failure of this pass, including those raised inside the shared
        // helpers.
        SCOPED_TRACE("dialog " + std::to_string(e.number));
        const dialog_template* t = zanvik_dialog(e.number);
        ASSERT_NE(t, nullptr);
        expect_frame(*t, {e.caption, "", 0, e.x, e.y, e.width, e.height});  // the system font
        // Equal counts must be settled first, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(t->controls.size(), e.controls.size());
        for (std::size_t i = 0; i < e.controls.size(); ++i) {
            const expected_face_control& want = e.controls[i];
            const control_template& c = t->controls[i];
            expect_control(c, want.control);
            // The identifier is added because the trace tells only which dialog failed.
            EXPECT_EQ(c.bitmap, want.bitmap) << want.control.id;
            if (want.control.kind == shade) {
                // Only the low four bits of the style are compared, so other style bits may differ
                // without failing here.
                EXPECT_EQ(c.style & 0xF, want.shade) << want.control.id;
            }
        }
    }
}

}  // namespace
