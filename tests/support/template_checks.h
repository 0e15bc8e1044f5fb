// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of a dialog template against what a window is meant to be made of:
// each control's identifier, kind, text and rectangle, for the template tests
// of every window.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/dialog.h"
#include "platform/messages.h"

// A dialog's frame as its template should give it; every dialog is of the
// button-dialog class.
struct expected_frame {
    const char* caption;
    const char* font_name;  // "" for the system font
    int font_size;
    int x, y, width, height;
};

inline void expect_frame(const dialog_template& t, const expected_frame& e) {
    SCOPED_TRACE(testing::Message() << "dialog " << t.number);
    EXPECT_EQ(t.caption, e.caption);
    EXPECT_EQ(t.class_name, "bordlg");
    EXPECT_EQ(t.font_name, e.font_name);
    EXPECT_EQ(t.font_size, e.font_size);
    EXPECT_EQ(t.x, e.x);
    EXPECT_EQ(t.y, e.y);
    EXPECT_EQ(t.width, e.width);
    EXPECT_EQ(t.height, e.height);
}

// A control as a template should give it.
struct expected_control {
    int id;
    control_kind kind;
    const char* text;
    int x, y, width, height;
};

// The control is the expected one, and visible.
inline void expect_control(const control_template& c, const expected_control& e) {
    SCOPED_TRACE(testing::Message() << "control " << e.id << " \"" << e.text << "\"");
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.x, e.x);
    EXPECT_EQ(c.y, e.y);
    EXPECT_EQ(c.width, e.width);
    EXPECT_EQ(c.height, e.height);
    EXPECT_NE(c.style & WS_VISIBLE, 0u);
}

// The template holds exactly these controls, in this order.
inline void expect_controls(const dialog_template& t,
                            const std::vector<expected_control>& expected) {
    SCOPED_TRACE(testing::Message() << "dialog " << t.number);
    ASSERT_EQ(t.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expect_control(t.controls[i], expected[i]);
    }
}
