// SPDX-License-Identifier: GPL-3.0-or-later
// Every control kind on screen: the template's texts and places, clicks that
// the model decides, typing, list selection and the drawn button faces.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>

#include <QPainter>

#include "qt/qt_faces.h"
#include "qt/qt_top_window.h"
#include "qt_support.h"
#include "test_templates.h"

namespace {

class qt_controls : public qt_test {
protected:
    void SetUp() override {
        qt_test::SetUp();
        install_test_templates();
        dialog = create_dialog(KINDS_DIALOG, 0, test_dialog_proc);
        ASSERT_NE(dialog, 0);
        settle();
    }

    QAbstractButton* button(int id) { return dynamic_cast<QAbstractButton*>(control(dialog, id)); }
    QImage face(int id) { return control(dialog, id)->grab().toImage(); }

    hwnd dialog = 0;
};

bool is_green(const QColor& c) {
    return c.green() > 110 && c.red() < 80 && c.blue() < 80;
}
bool is_red(const QColor& c) {
    return c.red() > 160 && c.green() < 60 && c.blue() < 60;
}
bool is_dark(const QColor& c) {
    return c.lightness() < 70;
}

}  // namespace

TEST_F(qt_controls, the_widgets_carry_the_templates_texts_places_and_caption) {
    const window_record* record = find_window(dialog);
    ASSERT_NE(widget(dialog), nullptr);
    EXPECT_EQ(widget(dialog)->windowTitle(), QString::fromUtf8("Kinds \xC2\xB0"));
    EXPECT_TRUE(widget(dialog)->isVisible());

    struct row {
        int id;
        const char* text;
    };
    const row buttons[] = {{KINDS_AUTO_CHECK, "Auto"},
                           {KINDS_PLAIN_CHECK, "Plain"},
                           {KINDS_RADIO_ONE, "One"},
                           {KINDS_PUSH_BUTTON, "Push"}};
    for (const row& r : buttons) {
        ASSERT_NE(button(r.id), nullptr) << r.id;
        EXPECT_EQ(button(r.id)->text(), QString::fromLatin1(r.text)) << r.id;
    }
    const struct {
        int id;
        Qt::Alignment align;
    } statics[] = {{KINDS_LEFT_TEXT, Qt::AlignLeft},
                   {KINDS_CENTRED_TEXT, Qt::AlignHCenter},
                   {KINDS_RIGHT_TEXT, Qt::AlignRight}};
    for (const auto& s : statics) {
        auto* label = dynamic_cast<QLabel*>(control(dialog, s.id));
        ASSERT_NE(label, nullptr) << s.id;
        EXPECT_TRUE(label->alignment() & s.align) << s.id;
    }
    // Every control sits where the model put it, in the dialog's client area.
    for (hwnd child : record->children) {
        const window_record* c = find_window(child);
        const QRect g = widget(child)->geometry();
        EXPECT_EQ(g, QRect(c->bounds.left, c->bounds.top, c->bounds.width(), c->bounds.height()))
            << c->id;
        EXPECT_TRUE(widget(child)->isVisible()) << c->id;
    }
    EXPECT_NE(dynamic_cast<QLineEdit*>(control(dialog, KINDS_EDIT)), nullptr);
    EXPECT_NE(dynamic_cast<QListWidget*>(control(dialog, KINDS_LIST)), nullptr);
}

TEST_F(qt_controls, the_model_decides_every_check_mark) {
    struct row {
        int id;
        int after_first_click;
        int after_second_click;
    };
    const row rows[] = {
        {KINDS_AUTO_CHECK, 1, 0},   // automatic: toggles
        {KINDS_PLAIN_CHECK, 0, 0},  // plain: the application sets it, a click does not
    };
    for (const row& r : rows) {
        button(r.id)->click();
        settle();
        EXPECT_EQ(send_dlg_item_message(dialog, r.id, BM_GETCHECK, 0, 0), r.after_first_click);
        EXPECT_EQ(button(r.id)->isChecked(), r.after_first_click != 0) << r.id;
        button(r.id)->click();
        settle();
        EXPECT_EQ(button(r.id)->isChecked(), r.after_second_click != 0) << r.id;
    }
    EXPECT_EQ(test_log.commands, (std::vector<int>{KINDS_AUTO_CHECK, KINDS_AUTO_CHECK,
                                                   KINDS_PLAIN_CHECK, KINDS_PLAIN_CHECK}));

    // The application marks a plain box itself; the widget follows.
    send_dlg_item_message(dialog, KINDS_PLAIN_CHECK, BM_SETCHECK, 1, 0);
    EXPECT_TRUE(button(KINDS_PLAIN_CHECK)->isChecked());
}

TEST_F(qt_controls, a_radio_click_marks_one_of_the_group_and_clears_the_rest) {
    button(KINDS_RADIO_ONE)->click();
    button(KINDS_RADIO_THREE)->click();
    settle();
    EXPECT_FALSE(button(KINDS_RADIO_ONE)->isChecked());
    EXPECT_FALSE(button(KINDS_RADIO_TWO)->isChecked());
    EXPECT_TRUE(button(KINDS_RADIO_THREE)->isChecked());
    EXPECT_EQ(send_dlg_item_message(dialog, KINDS_RADIO_THREE, BM_GETCHECK, 0, 0), 1);
    // Clicking the marked one again keeps it marked (Qt's own toggling is off).
    button(KINDS_RADIO_THREE)->click();
    EXPECT_TRUE(button(KINDS_RADIO_THREE)->isChecked());
}

TEST_F(qt_controls, a_real_mouse_click_reaches_the_model) {
    QWidget* box = control(dialog, KINDS_AUTO_CHECK);
    const QPointF at(box->width() / 2.0, box->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
    settle();
    EXPECT_EQ(send_dlg_item_message(dialog, KINDS_AUTO_CHECK, BM_GETCHECK, 0, 0), 1);
    EXPECT_TRUE(button(KINDS_AUTO_CHECK)->isChecked());
}

TEST_F(qt_controls, typing_goes_through_the_model_which_upper_cases) {
    auto* edit = dynamic_cast<QLineEdit*>(control(dialog, KINDS_EDIT));
    edit->setFocus();
    for (const char* key : {"k", "q"}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromLatin1(key));
        QApplication::sendEvent(edit, &press);
    }
    settle();
    EXPECT_EQ(get_dlg_item_text(dialog, KINDS_EDIT), "KQ");
    EXPECT_EQ(edit->text(), QStringLiteral("KQ"));
    EXPECT_EQ(edit->cursorPosition(), 2);

    set_dlg_item_text(dialog, KINDS_EDIT, "AB\xB0");
    EXPECT_EQ(edit->text(), QString::fromUtf8("AB\xC2\xB0"));
}

TEST_F(qt_controls, list_entries_and_selection_follow_the_model_and_the_user) {
    for (const char* entry : {"ALPHA.DAT", "BETA.DAT", "GAMMA.DAT"}) {
        send_dlg_item_message(dialog, KINDS_LIST, LB_ADDSTRING, 0, reinterpret_cast<lparam>(entry));
    }
    auto* list = dynamic_cast<QListWidget*>(control(dialog, KINDS_LIST));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("BETA.DAT"));
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Tabbing into the list makes an entry current on screen, but chooses none.
    test_log = {};
    QFocusEvent tabbed_in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(list, &tabbed_in);
    settle();
    EXPECT_EQ(send_dlg_item_message(dialog, KINDS_LIST, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(test_log.commands.empty());
    EXPECT_TRUE(list->selectedItems().isEmpty());

    send_dlg_item_message(dialog, KINDS_LIST, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(list->currentRow(), 2);

    test_log = {};
    list->setCurrentRow(1);  // as a click on the entry does
    settle();
    EXPECT_EQ(send_dlg_item_message(dialog, KINDS_LIST, LB_GETCURSEL, 0, 0), 1);
    ASSERT_FALSE(test_log.commands.empty());
    EXPECT_EQ(test_log.commands.back(), KINDS_LIST);
    EXPECT_EQ(test_log.notifications.back(), LBN_SELCHANGE);

    emit list->itemDoubleClicked(list->item(0));
    settle();
    EXPECT_EQ(send_dlg_item_message(dialog, KINDS_LIST, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(test_log.notifications.back(), LBN_DBLCLK);

    send_dlg_item_message(dialog, KINDS_LIST, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(list->count(), 0);
}

// An added entry is inserted where the model put it; the entries shown before
// stay as they are (a fill of n entries costs n, not n squared), and each
// shows its whole text as its tooltip.
TEST_F(qt_controls, added_entries_are_inserted_without_rebuilding_the_list) {
    auto* list = dynamic_cast<QListWidget*>(control(dialog, 150));
    ASSERT_NE(list, nullptr);
    for (const char* entry : {"ALPHA.DAT", "GAMMA.DAT"}) {
        send_dlg_item_message(dialog, 150, LB_ADDSTRING, 0, reinterpret_cast<lparam>(entry));
    }
    QListWidgetItem* const first = list->item(0);
    QListWidgetItem* const second = list->item(1);
    send_dlg_item_message(dialog, 150, LB_ADDSTRING, 0, reinterpret_cast<lparam>("BETA\xB0.DAT"));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0), first);
    EXPECT_EQ(list->item(2), second);  // the new entry went between them
    const char* const shown[] = {"ALPHA.DAT", "BETA\xC2\xB0.DAT", "GAMMA.DAT"};
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->text(), QString::fromUtf8(shown[i])) << i;
        EXPECT_EQ(list->item(i)->toolTip(), QString::fromUtf8(shown[i])) << i;
    }
}

// Each entry stays one line: a control byte (a WOD label's line feed) shows
// as a box, as statics show it.
TEST_F(qt_controls, an_entry_with_a_control_byte_stays_one_line) {
    auto* list = dynamic_cast<QListWidget*>(control(dialog, 150));
    ASSERT_NE(list, nullptr);
    for (const char* entry : {"WOD Ch 034 [A\nB]", "WOD Ch 034 [\x1b[31m]"}) {
        send_dlg_item_message(dialog, 150, LB_ADDSTRING, 0, reinterpret_cast<lparam>(entry));
    }
    ASSERT_EQ(list->count(), 2);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        shown << list->item(i)->text();
    }
    EXPECT_TRUE(shown.contains(QString::fromUtf8("WOD Ch 034 [A\u25AFB]")))
        << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("WOD Ch 034 [\u25AF[31m]")));
}

TEST_F(qt_controls, enabling_hiding_and_texts_follow_the_model) {
    hwnd box = get_dlg_item(dialog, KINDS_AUTO_CHECK);
    enable_window(box, false);
    EXPECT_FALSE(widget(box)->isEnabled());
    button(KINDS_AUTO_CHECK)->click();  // a disabled widget takes no click
    EXPECT_EQ(send_dlg_item_message(dialog, KINDS_AUTO_CHECK, BM_GETCHECK, 0, 0), 0);
    enable_window(box, true);
    EXPECT_TRUE(widget(box)->isEnabled());

    show_window(box, SW_HIDE);
    EXPECT_FALSE(widget(box)->isVisible());
    show_window(box, SW_SHOW);
    EXPECT_TRUE(widget(box)->isVisible());

    // A static's new text waits for the next screen update, with every
    // other text changed meanwhile.
    auto* label = dynamic_cast<QLabel*>(control(dialog, KINDS_LEFT_TEXT));
    const QString before = label->text();
    set_dlg_item_text(dialog, KINDS_LEFT_TEXT, "23.5\xB0");
    EXPECT_EQ(label->text(), before);
    settle();
    EXPECT_EQ(label->text(), QString::fromUtf8("23.5\xC2\xB0"));
}

TEST_F(qt_controls, picture_buttons_draw_their_faces) {
    EXPECT_GT(count_pixels(face(IDOK), is_green), 10);  // OK: a green check mark
    EXPECT_EQ(count_pixels(face(IDOK), is_red), 0);
    EXPECT_GT(count_pixels(face(IDCANCEL), is_red), 10);  // Cancel: a red cross
    EXPECT_EQ(count_pixels(face(IDCANCEL), is_green), 0);
    EXPECT_GT(count_pixels(face(KINDS_HELP_BUTTON),
                           [](const QColor& c) { return c.blue() > KINDS_LIST && c.red() < 60; }),
              5);  // Help: a blue question mark

    // The step glyphs: the right triangle is wide on its left, the left one on its right.
    const QImage next = face(KINDS_NEXT_BUTTON), last = face(KINDS_LAST_BUTTON),
                 pause = face(KINDS_PAUSE_BUTTON);
    const int w = next.width(), h = next.height();
    auto dark_at = [](const QImage& img, double fx, double fy) {
        return is_dark(img.pixelColor(static_cast<int>(img.width() * fx),
                                      static_cast<int>(img.height() * fy)));
    };
    ASSERT_GT(w, 8);
    ASSERT_GT(h, 8);
    EXPECT_TRUE(dark_at(next, 0.35, 0.30));
    EXPECT_FALSE(dark_at(next, 0.65, 0.30));
    EXPECT_TRUE(dark_at(last, 0.65, 0.30));
    EXPECT_FALSE(dark_at(last, 0.35, 0.30));
    EXPECT_TRUE(dark_at(pause, 0.33, 0.5));  // two bars with a gap between
    EXPECT_FALSE(dark_at(pause, 0.5, 0.5));
    EXPECT_TRUE(dark_at(pause, 0.67, 0.5));
}

// "Cancel" beside its cross keeps clear of the button's edge: no text pixel
// in the columns between the bevel and the focus mark, on buttons of every
// width near the label's own, at 96 dpi and with the larger type of 120 dpi.
TEST_F(qt_controls, a_face_label_keeps_clear_of_the_button_edge) {
    const int type = QFontInfo(button(2)->font()).pixelSize();
    for (double scale : {1.0, 1.25}) {
        QFont font = button(2)->font();
        font.setPixelSize(static_cast<int>(type * scale));
        const int label = QFontMetrics(font).horizontalAdvance(QStringLiteral("Cancel"));
        const int height = static_cast<int>(20 * 1.75 * scale);
        for (int width = label; width < label + height + 20; ++width) {
            QImage image(width, height, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.setFont(font);
            draw_button_face(painter, image.rect(), IDCANCEL, QStringLiteral("Cancel"),
                             face_state{});
            painter.end();
            int near_edge = 0;
            for (int y = 3; y < height - 3; ++y) {
                for (int x = width - 5; x < width - 2; ++x) {
                    near_edge += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
                }
            }
            EXPECT_EQ(near_edge, 0) << "at " << scale * 96 << " dpi, " << width << "x" << height;
        }
    }
}

TEST_F(qt_controls, a_face_shows_pressed_focused_and_disabled_looks) {
    auto* ok = button(1);
    const QImage normal = face(1);
    ok->setDown(true);
    EXPECT_NE(face(1), normal);  // sunken, content shifted
    ok->setDown(false);

    // The focus mark: a dotted frame inside the edge, drawn only when focused.
    auto draw = [](bool focused) {
        QImage image(64, 40, QImage::Format_RGB32);
        QPainter painter(&image);
        face_state state;
        state.focused = focused;
        draw_button_face(painter, image.rect(), IDOK, QStringLiteral("OK"), state);
        return image;
    };
    const QImage unfocused = draw(false), focused = draw(true);
    EXPECT_NE(focused, unfocused);
    EXPECT_TRUE(is_dark(focused.pixelColor(3, 20)));
    EXPECT_FALSE(is_dark(unfocused.pixelColor(3, 20)));

    enable_window(get_dlg_item(dialog, IDOK), false);
    const QImage grey = face(1);
    EXPECT_EQ(count_pixels(grey, is_green), 0);
    EXPECT_GT(count_pixels(grey,
                           [](const QColor& c) {
                               return c.red() == 150 && c.green() == 150 && c.blue() == 150;
                           }),
              5);
}
