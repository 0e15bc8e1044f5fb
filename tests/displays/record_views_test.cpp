// SPDX-License-Identifier: GPL-3.0-or-later
// The housekeeping windows' views of the decoded record: every field the
// pass wrote is written through the control that get_dlg_item finds, a window opened again
// is written through its new controls, of several windows under one handle
// the one the handle names is written, and every window gives up its view
// when it closes.
#include <vector>

#include "display_fixture.h"
#include "displays/display_windows.h"
#include "displays/housekeeping_windows.h"
#include "resources/status_ids.h"

namespace {

using record_views_test = display_test;

void expect_record_texts(const housekeeping_window& row) {
    const hwnd window = windows.*row.handle;
    std::size_t slot = first_slot_of(row.section);
    for (const value_field& field : section_of(row.section).fields) {
        const decoded_field& decoded = current_record().field(slot++);
        if (decoded.written()) {
            EXPECT_EQ(get_window_text(get_dlg_item(window, field.id)), decoded.text())
                << "control " << field.id;
        }
    }
}

}  // namespace

TEST_F(record_views_test, every_field_written_shows_in_its_control) {
    open_status();
    open_navigation();
    open_power();
    open_temperature();
    set_frame({{98, 0x80}, {1, 40}, {23, 115}, {46, 200}, {71, 3}, {72, 90}, {108, 7}});
    decode_housekeeping();
    for (const housekeeping_window& row : housekeeping_windows) {
        expect_record_texts(row);
    }
}

TEST_F(record_views_test, a_window_opened_again_is_written_through_its_new_controls) {
    const hwnd first = open_status();
    decode_housekeeping();
    EXPECT_EQ(text(first, STATUS_HOURS), "00");
    destroy_window(first);
    windows.status_window = 0;
    set_frame({{107, 12}});
    const hwnd second = open_status();
    ASSERT_NE(second, first);
    decode_housekeeping();
    EXPECT_EQ(text(second, STATUS_HOURS), "12");
}

TEST_F(record_views_test, of_several_windows_the_one_the_handle_names_is_written) {
    std::vector<hwnd> opened;
    for (int i = 0; i < 8; ++i) {
        opened.push_back(open_status());
    }
    set_frame({{107, 7}});
    decode_housekeeping();
    EXPECT_EQ(text(opened.back(), STATUS_HOURS), "07");
    EXPECT_EQ(text(opened.front(), STATUS_HOURS), "");
}

// A view left behind would send a later window that gets the same handle
// (handles wrap) to controls that are gone.
TEST_F(record_views_test, every_housekeeping_window_gives_up_its_view_when_it_closes) {
    for (const housekeeping_window& row : housekeeping_windows) {
        const hwnd window = windows.*row.handle = create_dialog(row.dialog, 0, row.proc);
        ASSERT_NE(window, 0) << "dialog " << row.dialog;
        decode_housekeeping();
        const record_view& view = displays.views[static_cast<std::size_t>(row.section)];
        EXPECT_EQ(view.window, window) << "dialog " << row.dialog;
        destroy_window(window);
        EXPECT_EQ(windows.*row.handle, 0) << "dialog " << row.dialog;
        EXPECT_EQ(view.window, 0) << "dialog " << row.dialog;
    }
}
