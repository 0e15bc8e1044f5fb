// The display windows' controls, found once when each window opens: every id
// gives the control that get_dlg_item gives, a window opened again is written
// through its new controls, and windows beyond the tables' slots are still
// served.
#include "displays/field_controls.h"

#include <vector>

#include "display_fixture.h"
#include "displays/display_windows.h"
#include "resources/status_ids.h"

namespace {

using field_controls_test = display_test;

void expect_same_controls_as_get_dlg_item(hwnd window) {
    const window_record* dialog = find_window(window);
    ASSERT_NE(dialog, nullptr);
    for (const hwnd child : dialog->children) {
        const int id = find_window(child)->id;
        EXPECT_EQ(field_control(window, id), get_dlg_item(window, id)) << "control " << id;
    }
    EXPECT_EQ(field_control(window, 999), 0);  // no such control
}

}  // namespace

TEST_F(field_controls_test, every_control_of_every_window_is_the_one_get_dlg_item_finds) {
    for (const hwnd window : {open_status(), open_navigation(), open_power(), open_temperature()}) {
        expect_same_controls_as_get_dlg_item(window);
    }
}

TEST_F(field_controls_test, a_window_opened_again_is_written_through_its_new_controls) {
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
    EXPECT_EQ(field_control(first, STATUS_HOURS), 0);
}

TEST_F(field_controls_test, windows_beyond_the_slots_are_served_as_well) {
    std::vector<hwnd> opened;
    for (int i = 0; i < FIELD_WINDOW_SLOTS + 2; ++i) {
        opened.push_back(open_status());
    }
    for (const hwnd window : opened) {
        expect_same_controls_as_get_dlg_item(window);
    }
    // The last one is the window the decoders write.
    set_frame({{107, 7}});
    decode_housekeeping();
    EXPECT_EQ(text(opened.back(), STATUS_HOURS), "07");
}

// Every display window gives up its table when it goes, the message window
// too: a table left behind would send a later window that gets the same
// handle (handles wrap) to controls that are gone.
TEST_F(field_controls_test, every_display_window_gives_up_its_table_when_it_closes) {
    const struct {
        int dialog;
        window_proc proc;
        hwnd* handle;
        int id;
    } cases[] = {
        {STATUS_DIALOG, status_window_proc, &windows.status_window, STATUS_HOURS},
        {NAVIGATION_DIALOG, navigation_window_proc, &windows.navigation_window, NAV_SPIN_COUNT},
        {POWER_DIALOG, power_window_proc, &windows.power_window, POWER_BCR_OUT_CURRENT},
        {TEMPERATURE_DIALOG, temperature_window_proc, &windows.temperature_window, TEMP_TOP},
        {MESSAGE_DIALOG, message_window_proc, &windows.message_window, MESSAGE_FIRST_LINE},
    };
    for (const auto& c : cases) {
        const hwnd window = *c.handle = create_dialog(c.dialog, 0, c.proc);
        ASSERT_NE(window, 0) << "dialog " << c.dialog;
        ASSERT_NE(field_table_of(window), nullptr) << "dialog " << c.dialog;
        destroy_window(window);
        EXPECT_EQ(*c.handle, 0) << "dialog " << c.dialog;
        EXPECT_EQ(field_table_of(window), nullptr) << "dialog " << c.dialog;
        EXPECT_EQ(field_control(window, c.id), 0) << "dialog " << c.dialog;
    }
}
