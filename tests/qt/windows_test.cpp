// SPDX-License-Identifier: GPL-3.0-or-later
// Top-level windows on screen: model-driven captions, enabling, showing and
// minimising; the user's moves, closes and drops; owner-drawn painting and
// menus; message boxes, modal dialogs, timers and descriptor watches.
#include <unistd.h>
#include <QAbstractButton>
#include <QCloseEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "qt/qt_fonts.h"
#include "qt/qt_top_window.h"
#include "qt_support.h"
#include "test_templates.h"

namespace {

// Drives the model and the Qt widgets against each other: some tests call platform functions and
// look at the widgets, others send Qt events and look at the model or at test_log. Much of this
// crosses over as queued messages, so a test usually calls settle between an action and its check;
// a check without it demands that the effect be there when the call returns. The helpers settle
// before they hand out a window, and the inherited TearDown clears away what a test leaves open.
class qt_windows : public qt_test {
protected:
    void SetUp() override {
        // The base goes first: it installs the host and empties the window model, and only then is
        // the log cleared for this test.
        qt_test::SetUp();
        install_test_templates();
    }

    hwnd open_kinds() {
        const hwnd d = create_dialog(KINDS_DIALOG, 0, test_dialog_proc);
        settle();
        return d;
    }

    hwnd open_drawn_window(int menu) {
        window_class cls;
        cls.name = "Test:Drawn";
        cls.style = CS_HREDRAW | CS_VREDRAW;
        cls.proc = test_window_proc;
        // The menu comes with the class, not with create_window, so it has to be set before
        // registering; 0 means no menu.
        cls.menu = menu;
        register_class(cls);
        const hwnd w =
            create_window("Test:Drawn", "Drawn", WS_OVERLAPPEDWINDOW, 30, 40, 300, 200, 0);
        // Unlike the dialog templates, this window's style lacks WS_VISIBLE, so it has to be shown
        // explicitly.
        show_window(w, SW_SHOWNORMAL);
        settle();
        return w;
    }
};

}  // namespace

TEST_F(qt_windows, the_frame_sits_at_the_models_bounds_and_the_client_has_the_templates_size) {
    const hwnd d = open_kinds();
    const window_record* r = find_window(d);
    rect client;
    get_client_rect(d, client);
    QWidget* top = widget(d);
    // In Qt, pos() includes the window frame but size() does not, so the position is compared with
    // the outer bounds and the size with the client area.
    EXPECT_EQ(top->pos(), QPoint(r->bounds.left, r->bounds.top));
    EXPECT_EQ(top->size(), QSize(client.width(), client.height()));

    move_window(d, 200, 150, r->bounds.width(), r->bounds.height(), true);
    EXPECT_EQ(top->pos(), QPoint(200, 150));
}

TEST_F(qt_windows, caption_enabling_showing_and_minimising_follow_the_model) {
    const hwnd d = open_kinds();
    QWidget* top = widget(d);
    set_window_text(d, "K Frames");
    settle();  // a caption is shown at the next screen update
    EXPECT_EQ(top->windowTitle(), QStringLiteral("K Frames"));
    // Enabling, hiding and showing must reach the widget within the call, while minimising and
    // restoring are given a settle first.
    enable_window(d, false);
    EXPECT_FALSE(top->isEnabled());
    enable_window(d, true);
    EXPECT_TRUE(top->isEnabled());
    show_window(d, SW_HIDE);
    EXPECT_FALSE(top->isVisible());
    show_window(d, SW_SHOWNORMAL);
    EXPECT_TRUE(top->isVisible());
    show_window(d, SW_MINIMIZE);
    settle();
    EXPECT_TRUE(top->isMinimized());
    show_window(d, SW_RESTORE);
    settle();
    EXPECT_FALSE(top->isMinimized());
}

TEST_F(qt_windows, a_move_by_the_user_is_reported_to_the_model) {
    const hwnd d = open_kinds();
    // Moving the widget directly bypasses the model, as a user's drag does; the model can learn of
    // it only through the host.
    widget(d)->move(321, 123);
    settle();
    const window_record* r = find_window(d);
    EXPECT_EQ(r->bounds.left, 321);
    EXPECT_EQ(r->bounds.top, 123);
}

TEST_F(qt_windows, minimising_on_screen_asks_the_model_and_restoring_too) {
    const hwnd d = open_kinds();
    widget(d)->showMinimized();
    settle();
    EXPECT_TRUE(find_window(d)->minimized);
    widget(d)->showNormal();
    settle();
    EXPECT_FALSE(find_window(d)->minimized);
}

TEST_F(qt_windows, the_close_box_asks_the_model_which_decides) {
    const hwnd d = open_kinds();
    // The widget is deleted during this test. A QPointer turns null at that moment, where a plain
    // pointer would dangle.
    QPointer<QWidget> top = widget(d);
    QCloseEvent close;
    QApplication::sendEvent(top, &close);
    EXPECT_FALSE(close.isAccepted());  // the widget never closes itself
    // Runs the queued WM_CLOSE; the window goes only because test_dialog_proc destroys it.
    settle();
    EXPECT_EQ(test_log.closes, 1);
    EXPECT_FALSE(is_window(d));
    EXPECT_TRUE(top.isNull() || !top->isVisible());
    host().process_events();
    EXPECT_TRUE(top.isNull());  // deleted once no handler of it runs
}

TEST_F(qt_windows, dropped_files_reach_a_window_that_accepts_them) {
    const hwnd d = open_kinds();
    QWidget* top = widget(d);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/T260101.DAT"))});
    const QPoint at(5, 5);
    // Each call sends a fresh event, so the answer to the first drag cannot carry over to the
    // second.
    auto drag_over = [&] {
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(top, &enter);
        return enter.isAccepted();
    };
    EXPECT_FALSE(drag_over());  // the window does not take files yet

    drag_accept_files(d, true);
    EXPECT_TRUE(drag_over());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &drop);
    settle();
    EXPECT_EQ(test_log.drops, 1);
    EXPECT_EQ(test_log.dropped_files, 1u);
}

TEST_F(qt_windows, enter_and_escape_in_a_dialog_become_its_commands) {
    const hwnd d = open_kinds();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget(d), &enter);
    message msg;
    // Stands in for settle, which dispatches without asking is_dialog_message. That call must see
    // the key first, as it turns Enter into the default button's command.
    while (peek_message(msg)) {
        if (!is_dialog_message(d, msg)) {
            translate_message(msg);
            dispatch_message(msg);
        }
    }
    ASSERT_FALSE(test_log.commands.empty());
    EXPECT_EQ(test_log.commands.back(), IDOK);
}

TEST_F(qt_windows, an_owner_drawn_window_paints_through_the_surface) {
    const hwnd w = open_drawn_window(0);
    auto* top = dynamic_cast<top_window*>(widget(w));
    ASSERT_NE(top, nullptr);
    // Opening the window may already have painted it, so the count restarts and only paints caused
    // by grab() are counted.
    test_log.paints = 0;
    const QImage image = top->client()->grab().toImage();
    EXPECT_GE(test_log.paints, 1);
    // White background, a black diagonal from the corner, and the text.
    EXPECT_EQ(image.pixelColor(200, 150), QColor(Qt::white));
    EXPECT_LT(image.pixelColor(20, 20).lightness(), 60);
    // The crop is exactly the text's rectangle, x 50 to 150 and y 5 to 30. The diagonal ends at x
    // 40, so dark pixels here can come only from the text.
    const int text_pixels = count_pixels(image.copy(50, 5, 100, 25),
                                         [](const QColor& c) { return c.lightness() < 128; });
    EXPECT_GT(text_pixels, 20);
}

TEST_F(qt_windows, a_windows_menu_shows_its_marks_and_a_choice_reaches_the_procedure) {
    const hwnd w = open_drawn_window(TEST_MENU);
    QMenuBar* bar = widget(w)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* graph = bar->actions()[0]->menu();
    ASSERT_NE(graph, nullptr);
    QAction* load = nullptr;
    QAction* scale = nullptr;
    // An action's data holds its menu id, so items are found by number; the separator has id 0 and
    // matches neither.
    for (QAction* a : graph->actions()) {
        if (a->data().toInt() == 201)
            load = a;
        if (a->data().toInt() == 111)
            scale = a;
    }
    ASSERT_NE(load, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_TRUE(scale->isChecked());
    EXPECT_FALSE(load->isCheckable());

    scale->trigger();  // the procedure toggles the mark
    settle();
    // Comparing the whole list also proves that one choice sends one command, not two; a second
    // would toggle the mark back.
    EXPECT_EQ(test_log.commands, (std::vector<int>{111}));
    EXPECT_FALSE(menu_item_checked(w, 111));
    EXPECT_FALSE(scale->isChecked());

    // The client area lies below the menu bar, with the size the model gives.
    rect client;
    get_client_rect(w, client);
    auto* top = dynamic_cast<top_window*>(widget(w));
    EXPECT_EQ(top->client()->size(), QSize(client.width(), client.height()));
    EXPECT_EQ(top->client()->y(), menu_bar_height());
}

TEST_F(qt_windows, a_modal_message_box_is_answered_without_hanging) {
    // Nobody has to click: qt_test::SetUp told the host to answer message boxes itself.
    const int answer = message_box(0, "Unable to open the file.", "Logging Error", 0x30);
    EXPECT_EQ(answer, IDOK);
    ASSERT_EQ(host().message_boxes.size(), 1u);
    EXPECT_EQ(host().message_boxes[0].caption, "Logging Error");
    EXPECT_TRUE(host().message_boxes[0].warning_icon);
    message_box(0, "Plain", "Note", 0);
    EXPECT_FALSE(host().message_boxes[1].warning_icon);
}

TEST_F(qt_windows, a_modal_dialog_blocks_its_owner_until_its_ok_is_clicked) {
    const hwnd owner = open_kinds();
    bool owner_blocked = false;
    // A person clicks OK once the dialog is up; a watchdog ends a hang fast.
    QTimer::singleShot(0, [&] {
        for (hwnd w : top_level_windows()) {
            const window_record* r = find_window(w);
            if (r && r->dialog_number == MODAL_DIALOG) {
                // Must be read before the click, because the owner is enabled again once the
                // dialog ends.
                owner_blocked = !widget(owner)->isEnabled();
                dynamic_cast<QAbstractButton*>(control(w, IDOK))->click();
            }
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (hwnd w : top_level_windows()) {
            if (find_window(w)->dialog_number == MODAL_DIALOG) {
                // No button gives -2, so a hang shows up as a failed comparison of the result.
                end_dialog(w, -2);
            }
            // The empty message gives a waiting loop something to return with, so that it can
            // notice the dialog has ended.
            post_message(0, WM_NULL, 0, 0);
        }
    });
    // Both timers have to be set before dialog_box, which returns only when the dialog has ended;
    // their handlers run from its loop.
    watchdog.start(5000);
    const int result = dialog_box(MODAL_DIALOG, owner, test_dialog_proc);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(owner_blocked);
    EXPECT_TRUE(widget(owner)->isEnabled());
}

TEST_F(qt_windows, the_loop_wakes_for_a_due_timer) {
    const hwnd d = open_kinds();
    set_timer(d, 7, 1);
    message msg;
    bool fired = false;
    // Other messages may arrive before the timer's, so up to 1000 are dispatched before giving up.
    for (int i = 0; i < 1000 && !fired; ++i) {
        ASSERT_TRUE(get_message(msg));
        fired = msg.id == WM_TIMER && msg.wp == 7;
        dispatch_message(msg);
    }
    EXPECT_TRUE(fired);
    kill_timer(d, 7);
}

TEST_F(qt_windows, a_readable_descriptor_runs_its_watch) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int calls = 0;
    watch_descriptor(fds[0], [&] {
        ++calls;
        // The byte is never read, so the descriptor stays readable; without this removal the watch
        // could run again and calls would pass 1.
        unwatch_descriptor(fds[0]);  // a watch may remove itself
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    for (int i = 0; i < 100 && calls == 0; ++i) {
        // Each wait ends after 50 ms at the latest, so 100 rounds bound the test to about 5
        // seconds.
        host().wait_for_events(host().now_ms() + 50);
    }
    EXPECT_EQ(calls, 1);
    host().process_events();
    close(fds[0]);
    close(fds[1]);
}

TEST_F(qt_windows, a_fixed_pitch_dialog_uses_a_fixed_pitch_font_and_holds_64_characters) {
    const hwnd d = create_dialog(FIXED_DIALOG, 0, test_dialog_proc);
    const std::string line(64, 'W');
    set_dlg_item_text(d, 101, line);
    auto* label = dynamic_cast<QLabel*>(control(d, 101));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(QFontInfo(label->font()).fixedPitch());
    // 64 characters take 256 of the control's 258 units, so the line must fit whole.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
}

TEST_F(qt_windows, activating_a_window_under_a_modal_dialog_brings_the_dialog_in_front) {
    const hwnd owner = open_kinds();
    const hwnd owned = create_dialog(KINDS_DIALOG, owner, test_dialog_proc);
    settle();
    // As dialog_box does for its owner while the modal dialog runs.
    enable_window(owner, false);
    settle();
    // The owner is disabled here, so the activation it asks for has to end up at the dialog it
    // owns.
    widget(owner)->activateWindow();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), widget(owned));

    // An enabled window keeps the activation it was given.
    enable_window(owner, true);
    settle();
    widget(owner)->activateWindow();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), widget(owner));
}
