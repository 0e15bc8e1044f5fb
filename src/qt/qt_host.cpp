#include "qt/qt_host.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <chrono>
#include <climits>

#include "platform/message_loop.h"
#include "platform/messages.h"
#include "qt/qt_bridge.h"
#include "qt/qt_controls.h"
#include "qt/qt_fonts.h"
#include "qt/qt_icon.h"
#include "qt/qt_message_box.h"
#include "qt/qt_text.h"
#include "qt/qt_top_window.h"

namespace {

// The host the widgets talk to (qt_bridge.h): the one constructed last.
qt_host* active_host = nullptr;

// Marks the widget changes made while it lives as the model's own.
class applying_scope {
public:
    explicit applying_scope(int& depth) : depth_(depth) { ++depth_; }
    ~applying_scope() { --depth_; }
    applying_scope(const applying_scope&) = delete;
    applying_scope& operator=(const applying_scope&) = delete;

private:
    int& depth_;
};

// Platforms that draw no window frames at all.
bool frameless_platform() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

constexpr int owner_chain_limit = 64;  // owners never nest this deep; guards a cycle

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
bool qt_shown_minimized(hwnd window) {
    return active_host && active_host->shown_minimized(window);
}

qt_host::qt_host() {
    active_host = this;
    // One style everywhere, so that a template looks the same on every desktop.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setWindowIcon(zanvik_icon());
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
        // an event (input, a watched descriptor) ends it.
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        if (deadline_ms != UINT64_MAX) {
            wake.start(static_cast<int>(std::min<std::uint64_t>(deadline_ms - now, INT_MAX)));
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    --wait_depth_;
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
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (wait_depth_ == 0) {
        delete_retired();
    }
}

// ---- message boxes, screen, fonts, frames --------------------------------

int qt_host::message_box(hwnd, const std::string& text, const std::string& caption,
                         unsigned style) {
    message_boxes.push_back({text, caption, style, has_warning_icon(style)});
    // The box runs its own loop: watched descriptors stay quiet meanwhile, so
    // a busy serial line cannot flood the model's queue while nobody reads it.
    for (auto& [fd, notifier] : notifiers_) {
        notifier->setEnabled(false);
    }
    // No parent: a parent disabled by a modal dialog would disable the box too.
    const int answer = show_message_box(nullptr, text, caption, style, auto_answer_);
    for (auto& [fd, notifier] : notifiers_) {
        notifier->setEnabled(true);
    }
    return answer;
}

int qt_host::screen_width() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().width() : host::screen_width();
}

int qt_host::screen_height() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : host::screen_height();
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

// ---- mirroring the model ---------------------------------------------------

void qt_host::window_changed(hwnd window, window_change what) {
    if (what == window_change::destroyed) {
        retire(window);
        return;
    }
    const window_record* record = find_window(window);
    if (!record) {
        return;
    }
    if (what == window_change::focus) {
        apply_focus();
        return;
    }
    applying_scope scope(applying_);
    QWidget* widget = ensure_widget(*record);
    if (widget && what != window_change::created) {
        if (record->kind == control_kind::none) {
            apply_top_level(widget, *record, what);
        } else {
            apply_control(widget, *record, what);
        }
    }
    // A top-level window's minimised state shows on the windows it owns.
    if (record->kind == control_kind::none &&
        (what == window_change::shown || what == window_change::created)) {
        resync_top_levels();
    }
}

QWidget* qt_host::widget_for(hwnd window) const {
    const auto it = widgets_.find(window);
    return it == widgets_.end() ? nullptr : it->second.data();
}

std::vector<QWidget*> qt_host::visible_top_levels() const {
    std::vector<QWidget*> shown;
    for (hwnd window : top_level_windows()) {
        QWidget* widget = widget_for(window);
        if (widget && widget->isVisible()) {
            shown.push_back(widget);
        }
    }
    return shown;
}

bool qt_host::is_undrawn(const window_record& record) const {
    return record.kind == control_kind::none && !undrawn_class_.empty() &&
           record.class_name == undrawn_class_;
}

bool qt_host::stands_for_owner(const window_record& record) const {
    const window_record* owner = find_window(record.owner);
    return record.is_dialog && owner && is_undrawn(*owner);
}

bool qt_host::shown_minimized(hwnd window) const {
    const window_record* record = find_window(window);
    if (!record) {
        return false;
    }
    if (record->minimized) {
        return true;
    }
    const window_record* owner = find_window(record->owner);
    return stands_for_owner(*record) && owner->minimized;
}

bool qt_host::hidden_by_minimized_owner(const window_record& record) const {
    bool skip = stands_for_owner(record);  // the panel shows its owner's state itself
    const window_record* owner = find_window(record.owner);
    for (int depth = 0; owner && depth < owner_chain_limit; ++depth) {
        if (!skip && shown_minimized(owner->handle)) {
            return true;
        }
        skip = false;
        owner = find_window(owner->owner);
    }
    return false;
}

QWidget* qt_host::ensure_widget(const window_record& record) {
    if (QWidget* existing = widget_for(record.handle)) {
        return existing;
    }
    if (record.kind == control_kind::none) {
        return is_undrawn(record) ? nullptr : make_top_level(record);
    }
    return make_control(record);
}

QWidget* qt_host::make_top_level(const window_record& record) {
    auto* top = new top_window(record);
    widgets_[record.handle] = top;
    top->setEnabled(record.enabled);
    for (hwnd child : record.children) {
        if (const window_record* control = find_window(child); control && !widget_for(child)) {
            make_control(*control);
        }
    }
    apply_visibility(top, record);
    return top;
}

QWidget* qt_host::make_control(const window_record& record) {
    const window_record* dialog = find_window(record.owner);
    if (!dialog) {
        return nullptr;
    }
    auto* top = dynamic_cast<top_window*>(ensure_widget(*dialog));
    if (!top) {
        return nullptr;
    }
    if (QWidget* made_with_dialog = widget_for(record.handle)) {
        return made_with_dialog;
    }
    QWidget* widget = make_control_widget(record, top->client());
    widgets_[record.handle] = widget;
    return widget;
}

void qt_host::apply_top_level(QWidget* widget, const window_record& record, window_change what) {
    auto* top = static_cast<top_window*>(widget);
    switch (what) {
        case window_change::moved:
            top->apply_geometry(record);
            break;
        case window_change::shown:
            apply_visibility(top, record);
            break;
        case window_change::text:
            top->setWindowTitle(from_1252(record.text));
            break;
        case window_change::enabled:
            top->setEnabled(record.enabled);
            break;
        case window_change::invalidated:
            top->client()->update();
            break;
        case window_change::menu:
            top->apply_menu(record);
            break;
        default:
            break;
    }
}

void qt_host::apply_visibility(QWidget* widget, const window_record& record) {
    applying_scope scope(applying_);
    if (!record.visible || hidden_by_minimized_owner(record)) {
        if (widget->isVisible()) {
            widget->hide();
        }
        return;
    }
    if (shown_minimized(record.handle)) {
        if (!widget->isVisible() || !widget->isMinimized()) {
            widget->showMinimized();
        }
    } else if (widget->isMinimized()) {
        widget->showNormal();
    } else if (!widget->isVisible()) {
        widget->show();
    }
}

void qt_host::apply_focus() {
    QWidget* widget = widget_for(get_focus());
    if (widget && !widget->hasFocus()) {
        applying_scope scope(applying_);
        widget->setFocus(Qt::OtherFocusReason);
    }
}

void qt_host::resync(hwnd window) {
    const window_record* record = find_window(window);
    QWidget* widget = widget_for(window);
    if (!record || !widget) {
        return;
    }
    applying_scope scope(applying_);
    if (record->kind != control_kind::none) {
        apply_control_fully(widget, *record);
        return;
    }
    auto* top = static_cast<top_window*>(widget);
    top->apply_geometry(*record);
    top->setWindowTitle(from_1252(record->text));
    top->setEnabled(record->enabled);
    top->apply_menu(*record);
    resync_top_levels();
}

void qt_host::resync_top_levels() {
    for (hwnd window : top_level_windows()) {
        const window_record* record = find_window(window);
        QWidget* widget = widget_for(window);
        if (record && widget) {
            apply_visibility(widget, *record);
        }
    }
}

void qt_host::retire(hwnd window) {
    const auto it = widgets_.find(window);
    if (it == widgets_.end()) {
        return;
    }
    if (QWidget* widget = it->second.data()) {
        applying_scope scope(applying_);
        widget->hide();
        retired_.push_back(widget);
    }
    widgets_.erase(it);
}

void qt_host::delete_retired() {
    // Deleting a top-level widget deletes its controls, whose pointers here
    // then read null.
    std::vector<QPointer<QObject>> going;
    going.swap(retired_);
    for (QPointer<QObject>& object : going) {
        delete object.data();
    }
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
