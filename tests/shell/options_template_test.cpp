// SPDX-License-Identifier: GPL-3.0-or-later
// The Options window's template, reached through the names the code uses:
// each group of radio buttons starts a group of its own, with its buttons in
// order and each inside the frame that captions it; the directory field lies
// in its frame, and OK and Cancel below the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messages.h"
#include "resources/options_ids.h"
#include "resources/templates.h"
#include "support/template_checks.h"

namespace {

struct named_control {
    int id;
    const char* text;
};

struct radio_group {
    const char* frame;  // the caption of the frame around it
    std::vector<named_control> buttons;
};

const radio_group groups[] = {
    {"COM Port",
     {{OPTIONS_COM1_RADIO, "COM1"},
      {OPTIONS_COM2_RADIO, "COM2"},
      {OPTIONS_COM3_RADIO, "COM3"},
      {OPTIONS_COM4_RADIO, "COM4"}}},
    {"Modem Type", {{OPTIONS_MK_I_RADIO, "Mk I"}, {OPTIONS_MK_II_RADIO, "Mk II"}}},
    {"Speed",
     {{OPTIONS_1200_RADIO, "1200"},
      {OPTIONS_9600_RADIO, "9600"},
      {OPTIONS_19200_RADIO, "19200"},
      {OPTIONS_38400_RADIO, "38400"}}},
    {"Block",
     {{OPTIONS_RI_RADIO, "RI"},
      {OPTIONS_DSR_RADIO, "DSR"},
      {OPTIONS_DCD_RADIO, "DCD"},
      {OPTIONS_CTS_RADIO, "CTS"}}},
};

const dialog_template& options_template() {
    const dialog_template* t = zanvik_dialog(OPTIONS_DIALOG);
    EXPECT_NE(t, nullptr);
    return *t;
}

// The index of the control with the id (ids named in options_ids.h), or -1.
int index_of(int id) {
    const std::vector<control_template>& controls = options_template().controls;
    int found = -1;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].id == id) {
            EXPECT_EQ(found, -1) << "id " << id << " twice";
            found = static_cast<int>(i);
        }
    }
    return found;
}

const control_template* frame_captioned(const std::string& caption) {
    for (const control_template& c : options_template().controls) {
        if (c.kind == control_kind::shade && c.text == caption) {
            return &c;
        }
    }
    return nullptr;
}

bool inside(const control_template& inner, const control_template& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(options_template, caption_class_font_and_place) {
    expect_frame(options_template(), {"Options", "", 0, 85, 69, 179, 147});
}

TEST(options_template, each_group_starts_a_group_in_order_inside_its_captioned_frame) {
    const std::vector<control_template>& controls = options_template().controls;
    for (const radio_group& group : groups) {
        SCOPED_TRACE(group.frame);
        const control_template* frame = frame_captioned(group.frame);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->style & (BSS_FRAME | BSS_CAPTION), BSS_FRAME | BSS_CAPTION);
        int previous = -1;
        for (const named_control& button : group.buttons) {
            const int at = index_of(button.id);
            ASSERT_GE(at, 0) << button.text;
            const control_template& c = controls[static_cast<std::size_t>(at)];
            EXPECT_EQ(c.kind, control_kind::auto_radio_button) << button.text;
            EXPECT_EQ(c.text, button.text);
            EXPECT_NE(c.style & WS_VISIBLE, 0u) << button.text;
            EXPECT_TRUE(inside(c, *frame)) << button.text;
            // The first button starts the group; the rest follow it directly.
            const bool first = previous < 0;
            EXPECT_EQ((c.style & WS_GROUP) != 0, first) << button.text;
            if (!first) {
                EXPECT_EQ(at, previous + 1) << button.text;
                EXPECT_GT(c.y, controls[static_cast<std::size_t>(previous)].y) << button.text;
            }
            previous = at;
        }
    }
}

TEST(options_template, the_directory_lies_in_its_frame_and_ok_and_cancel_below_the_line) {
    const std::vector<control_template>& controls = options_template().controls;
    const control_template& field =
        controls[static_cast<std::size_t>(index_of(OPTIONS_DIRECTORY_FIELD))];
    EXPECT_EQ(field.kind, control_kind::edit);
    EXPECT_NE(field.style & WS_TABSTOP, 0u);
    ASSERT_NE(frame_captioned("Zanvik Directory"), nullptr);
    EXPECT_TRUE(inside(field, *frame_captioned("Zanvik Directory")));

    const control_template* line = nullptr;
    for (const control_template& c : controls) {
        // The first line under the settings; the port's device line lies below it.
        if (c.kind == control_kind::shade && (c.style & BSS_HLINE) != 0 &&
            (line == nullptr || c.y < line->y)) {
            line = &c;
        }
    }
    ASSERT_NE(line, nullptr);
    EXPECT_GT(line->y, field.y + field.height);
    for (const int id : {IDOK, IDCANCEL}) {
        const control_template& button = controls[static_cast<std::size_t>(index_of(id))];
        EXPECT_EQ(button.kind, control_kind::picture_button) << id;
        EXPECT_GT(button.y, line->y) << id;
        EXPECT_NE(button.style & WS_TABSTOP, 0u) << id;
    }
    EXPECT_NE(controls[static_cast<std::size_t>(index_of(IDOK))].style & BS_DEFPUSHBUTTON, 0u);
}

}  // namespace
