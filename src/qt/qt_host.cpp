// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt host: the clock and the waiting, message boxes, the screen and its
// fonts, descriptor watches, and the door through which the widgets reach it.
#include "qt/qt_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>

#include "platform/message_loop.h"
#include "platform/messages.h"
#include "qt/qt_bridge.h"
#include "qt/qt_fonts.h"
#include "qt/qt_icon.h"
#include "qt/qt_message_box.h"
#include "qt/qt_top_window.h"

namespace {

// The host the widgets talk to (qt_bridge.h): the one constructed last.
qt_host* active_host = nullptr;

// Platforms that draw no window frames at all.
bool frameless_platform() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

}  // namespace

bool qt_applying_model() {
    return active_host && active_host->applying();
}
void qt_resync(hwnd window) {
    if (active_host) {
        active_host->resync(window);
        active_host->wake_waiting_loop();
    }
}
void qt_resync_top_levels() {
    if (active_host) {
        active_host->resync_top_levels();
        active_host->wake_waiting_loop();
    }
}
void qt_raise_owned(hwnd owner) {
    if (!active_host) {
        return;
    }
    QWidget* front = nullptr;
    for (hwnd window : top_level_windows()) {
        const window_record* r = find_window(window);
        if (r && r->owner == owner && r->visible && r->enabled) {
            if (QWidget* widget = active_host->widget_for(window)) {
                widget->raise();
                front = widget;
            }
        }
    }
    if (front) {
        front->activateWindow();
    }
}
bool qt_shown_minimized(hwnd window) {
    return active_host && active_host->shown_minimized(window);
}

qt_host::qt_host() {
    mirrors_windows_ = true;
    active_host = this;
    // One style everywhere, so that a template looks the same on every desktop.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setWindowIcon(zanvik_icon());
    held_text_timer_.setSingleShot(true);
    held_text_timer_.setInterval(held_text_ms);
    QObject::connect(&held_text_timer_, &QTimer::timeout, [this] { show_held_texts(); });
}

qt_host::~qt_host() {
    for (auto& [fd, notifier] : notifiers_) {
        delete notifier;
    }
    notifiers_.clear();
    for (auto& [handle, widget] : widgets_) {
        if (widget && widget->isWindow()) {
            delete widget.data();
        }
    }
    widgets_.clear();
    delete_retired();
    if (active_host == this) {
        active_host = nullptr;
    }
}

// ---- the clock and the waiting -------------------------------------------

std::uint64_t qt_host::now_ms() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void qt_host::wait_for_events(std::uint64_t deadline_ms) {
    ++wait_depth_;
    if (wait_depth_ == 1) {
        delete_retired();  // no widget's event handler is running out here
    }
    const std::uint64_t now = now_ms();
    if (deadline_ms != UINT64_MAX && deadline_ms <= now) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } else {
        // A timer wakes the wait at the model's next timer; without one, only
        // an event (input, a watched descriptor) ends it. The outermost wait,
        // which runs a few times per block, keeps one timer for all of them.
        std::optional<QTimer> nested_wake;
        QTimer* wake = &wake_timer_;
        if (wait_depth_ > 1) {
            wake = &nested_wake.emplace();
        }
        wake->setSingleShot(true);
        wake->setTimerType(Qt::PreciseTimer);
        if (deadline_ms != UINT64_MAX) {
            wake->start(static_cast<int>(std::min<std::uint64_t>(deadline_ms - now, INT_MAX)));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        wake->stop();
    }
    --wait_depth_;
}

void qt_host::take_turn() {
    wait_for_events(0);  // a deadline passed: Qt's pending events, without waiting
}

void qt_host::wake_waiting_loop() {
    // A user action runs the model at once, inside the wait; it may have ended
    // a modal dialog without posting anything. A null message makes the loop
    // that waits return and look at its state again.
    if (wait_depth_ > 0) {
        post_message(0, WM_NULL, 0, 0);
    }
}

void qt_host::process_events() {
    show_held_texts();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (wait_depth_ == 0) {
        delete_retired();
    }
}

// ---- message boxes, screen, fonts, frames --------------------------------

int qt_host::message_box(hwnd, const std::string& text, const std::string& caption,
                         unsigned style) {
    message_boxes.push_back({text, caption, style, has_warning_icon(style)});
    // The box runs its own loop, in which the watched descriptors stay live:
    // the comm driver keeps taking the serial line's bytes into its queue, so
    // none are lost however long the box is open. Only one notification per
    // port is ever queued, and the model handles it once the box is closed.
    // No parent: a parent disabled by a modal dialog would disable the box too.
    return show_message_box(nullptr, text, caption, style, answer_after_ms_);
}

int qt_host::screen_width() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : host::screen_width();
}

int qt_host::screen_height() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : host::screen_height();
}

rect qt_host::work_area() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return host::work_area();
    }
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

base_units qt_host::dialog_base_units(const std::string& font_name, int font_size) {
    return measure_base_units(dialog_font(font_name, font_size));
}

frame_insets qt_host::insets_for(unsigned long style, bool has_menu) {
    // The window manager draws the real frame; its size is not known before a
    // window is up, so this is a fixed estimate of a usual one. The client area
    // comes out exactly as the template says either way, because the widget's
    // size is the record's bounds less these very insets.
    frame_insets in;
    if (!frameless_platform()) {
        if ((style & WS_CAPTION) == WS_CAPTION) {
            const int border = (style & WS_THICKFRAME) ? 4 : 2;
            in = {border, 24 + border, border, border};
        } else if (style & WS_BORDER) {
            in = {1, 1, 1, 1};
        }
    }
    if (has_menu) {
        in.top += menu_bar_height();
    }
    return in;
}

void qt_host::descriptor_watches_changed() {
    const std::vector<int> watched = descriptor_watches();
    for (auto it = notifiers_.begin(); it != notifiers_.end();) {
        if (std::find(watched.begin(), watched.end(), it->first) == watched.end()) {
            // Its own callback may be what removed the watch: delete it later.
            it->second->setEnabled(false);
            retired_.push_back(it->second);
            it = notifiers_.erase(it);
        } else {
            ++it;
        }
    }
    for (int fd : watched) {
        if (notifiers_.count(fd) == 0) {
            auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
            QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                             [fd] { descriptor_readable(fd); });
            notifiers_[fd] = notifier;
        }
    }
}
