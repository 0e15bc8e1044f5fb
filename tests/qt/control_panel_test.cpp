// SPDX-License-Identifier: GPL-3.0-or-later
// The real control panel on the Qt host: its widgets carry the template's
// texts, its boxes open and close the display windows, and it stands on screen
// for the main window, which is not drawn.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>

#include "common/app_windows.h"
#include "common/block.h"
#include "platform/comm.h"
#include "platform/profile.h"
#include "qt_support.h"
#include "resources/panel_ids.h"
#include "resources/templates.h"
#include "shell/app_state.h"
#include "shell/control_panel.h"
#include "shell/main_window.h"
#include "shell/settings.h"

namespace {

class qt_panel : public qt_test {
protected:
    void SetUp() override {
        qt_test::SetUp();
        if (zanvik_dialog(CONTROL_PANEL_DIALOG) == nullptr) {
            GTEST_SKIP() << "the control panel's template is not built yet";
        }
        ASSERT_TRUE(config.isValid());
        set_profile_directory(config.path().toStdString());
        // COM1 names a device that cannot exist, so the start-up's port error
        // is the same on every machine (and answered by the host).
        write_private_profile_string("Ports", "COM1", config.filePath("no-such-port").toStdString(),
                                     SETTINGS_FILE);
        reset_app_state();
        host().set_undrawn_class(MAIN_WINDOW_CLASS);
        ASSERT_TRUE(start_zanvik());
        settle();
        panel = windows.control_panel;
        ASSERT_NE(panel, 0);
    }

    void TearDown() override {
        reset_app_state();
        set_profile_directory("");
        qt_test::TearDown();
    }

    QAbstractButton* box(int id) { return dynamic_cast<QAbstractButton*>(control(panel, id)); }
    void click_box(int id) {
        ASSERT_NE(box(id), nullptr) << id;
        box(id)->click();
        settle();
    }

    QTemporaryDir config;
    hwnd panel = 0;
};

// The "Input" fields that the program fills; every other label shows its template text.
bool is_input_field(int id) {
    return id == PANEL_BLOCK_FIELD || id == PANEL_BYTES_FIELD || id == PANEL_CRC_FIELD;
}

}  // namespace

TEST_F(qt_panel, the_panels_widgets_carry_the_templates_texts) {
    const dialog_template* t = zanvik_dialog(CONTROL_PANEL_DIALOG);
    EXPECT_EQ(widget(panel)->windowTitle(), QStringLiteral("Zanvik"));
    for (const control_template& c : t->controls) {
        QWidget* w = control(panel, c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_TRUE(w->isVisible()) << c.id;
        if (auto* b = dynamic_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(b->text().toStdString(), c.text) << c.id;
        } else if (auto* l = dynamic_cast<QLabel*>(w); l && !is_input_field(c.id)) {
            EXPECT_EQ(l->text().toStdString(), c.text) << c.id;
        }
    }
    EXPECT_TRUE(box(PANEL_OFF_RADIO)->isChecked());  // "Off" at start
}

TEST_F(qt_panel, the_panel_stands_for_the_main_window_which_is_not_drawn) {
    EXPECT_EQ(widget(windows.main_window), nullptr);
    EXPECT_TRUE(widget(panel)->isVisible());
    const window_record* main = find_window(windows.main_window);
    const window_record* p = find_window(panel);
    EXPECT_EQ(main->bounds, p->bounds);
    // The port that cannot open was reported in a real box, answered at once.
    ASSERT_FALSE(host().message_boxes.empty());
    EXPECT_EQ(host().message_boxes[0].caption, "COM Port Error");
    EXPECT_TRUE(host().message_boxes[0].warning_icon);
}

TEST_F(qt_panel, clicking_temp_opens_the_temperature_window_and_again_closes_it) {
    if (zanvik_dialog(8) == nullptr) {
        GTEST_SKIP() << "the temperature window's template is not built yet";
    }
    click_box(PANEL_TEMP_BOX);
    ASSERT_NE(windows.temperature_window, 0);
    EXPECT_TRUE(box(PANEL_TEMP_BOX)->isChecked());
    const QPointer<QWidget> temperature = widget(windows.temperature_window);
    ASSERT_NE(temperature, nullptr);
    EXPECT_TRUE(temperature->isVisible());
    EXPECT_EQ(temperature->windowTitle(), QStringLiteral("Temperature"));

    click_box(PANEL_TEMP_BOX);
    EXPECT_EQ(windows.temperature_window, 0);
    EXPECT_FALSE(box(PANEL_TEMP_BOX)->isChecked());
    EXPECT_TRUE(temperature.isNull() || !temperature->isVisible());  // gone from the screen
}

TEST_F(qt_panel, minimising_the_panel_minimises_the_program_and_restoring_brings_it_back) {
    const bool with_temperature = zanvik_dialog(8) != nullptr;
    if (with_temperature) {
        click_box(PANEL_TEMP_BOX);
    }
    // As a window manager iconifies a window: a state change of a shown window.
    widget(panel)->setWindowState(widget(panel)->windowState() | Qt::WindowMinimized);
    settle();
    EXPECT_TRUE(find_window(windows.main_window)->minimized);
    // The panel stays mapped as the program's icon: a hidden panel would leave
    // the window manager nothing to restore the program from.
    EXPECT_TRUE(widget(panel)->isVisible());
    EXPECT_TRUE(widget(panel)->isMinimized());
    if (with_temperature) {
        // A window owned by the minimised program leaves the screen meanwhile.
        EXPECT_FALSE(widget(windows.temperature_window)->isVisible());
    }
    widget(panel)->setWindowState(widget(panel)->windowState() & ~Qt::WindowMinimized);
    settle();
    EXPECT_FALSE(find_window(windows.main_window)->minimized);
    EXPECT_FALSE(widget(panel)->isMinimized());
    if (with_temperature) {
        EXPECT_TRUE(widget(windows.temperature_window)->isVisible());
    }
}

TEST_F(qt_panel, closing_the_panel_from_its_frame_ends_the_run) {
    QCloseEvent close;
    QApplication::sendEvent(widget(panel), &close);
    settle();
    EXPECT_FALSE(is_window(windows.main_window));
    EXPECT_FALSE(is_window(panel));
    EXPECT_TRUE(quit_posted());
}

// The keys as a person presses them, to the widget with the focus.
namespace {
void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &down);
}
}  // namespace

TEST_F(qt_panel, tab_visits_the_blocks_group_once_and_the_arrows_move_its_mark) {
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), PANEL_OFF_RADIO);  // the first stop, marked
    press(box(PANEL_OFF_RADIO), Qt::Key_Tab);
    settle();
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), PANEL_STATUS_BOX);  // not "Raw": one stop
    EXPECT_TRUE(box(PANEL_STATUS_BOX)->hasFocus());
    press(box(PANEL_STATUS_BOX), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), PANEL_OFF_RADIO);

    // Down moves the mark to the next button of the group, as a click would.
    press(box(PANEL_OFF_RADIO), Qt::Key_Down);
    settle();
    EXPECT_EQ(get_dlg_ctrl_id(get_focus()), PANEL_RAW_RADIO);
    EXPECT_TRUE(box(PANEL_RAW_RADIO)->isChecked());
    EXPECT_FALSE(box(PANEL_OFF_RADIO)->isChecked());
    EXPECT_NE(windows.message_window, 0);  // "Raw" opened the message window
}
