// SPDX-License-Identifier: GPL-3.0-or-later
// The Logging window and the "Select File" dialog as their templates build
// them: captions, fonts, places and sizes, and every control with its kind,
// text and rectangle, so that a slip in a text or a place shows here.
#include <gtest/gtest.h>

#include <vector>

#include "platform/messages.h"
#include "resources/file_selection_ids.h"
#include "resources/logging_ids.h"
#include "resources/playback_ids.h"
#include "resources/templates.h"
#include "support/template_checks.h"

namespace {

const control_template* control(const dialog_template& t, int id) {
    for (const control_template& c : t.controls) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

TEST(recording_templates, the_logging_window) {
    const dialog_template* t = zanvik_dialog(LOGGING_DIALOG);
    ASSERT_NE(t, nullptr);
    expect_frame(*t, {"Logging", "MS Sans Serif", 8, 10, 33, 59, 52});
    // A caption but no system menu: it closes only when logging stops.
    EXPECT_EQ(t->style & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(t->style & WS_SYSMENU, 0u);
    // The count field is 28 units wide so that every 32-bit count shows whole.
    expect_controls(*t, {
                            {800, control_kind::picture_button, "", 6, 29, 18, 20},
                            {802, control_kind::picture_button, "", 34, 30, 18, 20},
                            {101, control_kind::static_text, "", 3, 6, 52, 8},
                            {100, control_kind::static_text, "", 3, 15, 28, 8},
                            {-1, control_kind::static_text, "Blocks", 32, 15, 23, 8},
                            {-1, control_kind::shade, "", 2, 3, 55, 24},
                        });
    EXPECT_NE(control(*t, LOGGING_RESUME_BUTTON)->style & WS_DISABLED, 0u);
    EXPECT_EQ(control(*t, LOGGING_PAUSE_BUTTON)->style & WS_DISABLED, 0u);
    // Resume and pause wear the Playback window's pictures of its 800 and 802.
    const dialog_template* playback = zanvik_dialog(PLAYBACK_DIALOG);
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(control(*t, 800)->bitmap, control(*playback, 800)->bitmap);
    EXPECT_EQ(control(*t, 802)->bitmap, control(*playback, 802)->bitmap);
}

TEST(recording_templates, the_select_file_dialog) {
    const dialog_template* t = zanvik_dialog(FILE_SELECTION_DIALOG);
    ASSERT_NE(t, nullptr);
    expect_frame(*t, {"Select File", "MS Sans Serif", 8, 25, 37, 226, 148});
    expect_controls(*t, {
                            {IDOK, control_kind::picture_button, "", 184, 21, 37, 25},
                            {IDCANCEL, control_kind::picture_button, "", 184, 62, 37, 25},
                            {998, control_kind::picture_button, "", 184, 103, 37, 25},
                            {-1, control_kind::static_text, "Filename:", 7, 14, 32, 8},
                            {-1, control_kind::shade, "", 174, 1, 1, 148},
                            {-1, control_kind::shade, "Files", 4, 44, 78, 99},
                            {-1, control_kind::shade, "Directories", 88, 44, 78, 99},
                            {-1, control_kind::shade, "", 4, 7, 162, 34},
                            {-1, control_kind::static_text, "Directory", 7, 28, 30, 8},
                            {101, control_kind::edit, "", 42, 12, 120, 12},
                            {200, control_kind::static_text, "", 44, 28, 117, 8},
                            {102, control_kind::list_box, "", 8, 58, 71, 83},
                            {103, control_kind::list_box, "", 92, 58, 70, 82},
                        });
    EXPECT_NE(control(*t, IDOK)->style & BS_DEFPUSHBUTTON, 0u);
    for (int list : {SELECT_FILE_FILE_LIST, SELECT_FILE_DIRECTORY_LIST}) {
        const unsigned long style = control(*t, list)->style;
        EXPECT_EQ(style & (LBS_SORT | LBS_NOTIFY | WS_VSCROLL), LBS_SORT | LBS_NOTIFY | WS_VSCROLL)
            << list;
    }
}

}  // namespace
