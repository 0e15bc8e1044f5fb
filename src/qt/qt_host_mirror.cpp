// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt host's mirror of the model: a widget per window, kept in step with
// the change notifications, and the on-screen state of top-level windows
// (shown, hidden, minimised) worked out from the records.
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include "platform/messages.h"
#include "qt/qt_controls.h"
#include "qt/qt_host.h"
#include "qt/qt_text.h"
#include "qt/qt_top_window.h"

namespace {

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

constexpr int owner_chain_limit = 64;  // owners never nest this deep; guards a cycle

}  // namespace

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
    // Shown texts wait for the next screen update; an edit field's text is
    // the person's own input and follows at once.
    if (what == window_change::text && widget_for(window) != nullptr &&
        (record->kind == control_kind::static_text || record->kind == control_kind::none)) {
        hold_text(window);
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

void qt_host::hold_text(hwnd window) {
    if (std::find(held_texts_.begin(), held_texts_.end(), window) == held_texts_.end()) {
        held_texts_.push_back(window);
    }
    if (!held_text_timer_.isActive()) {
        held_text_timer_.start();
    }
}

void qt_host::show_held_texts() {
    held_text_timer_.stop();
    std::vector<hwnd> held;
    held.swap(held_texts_);
    applying_scope scope(applying_);
    for (hwnd window : held) {
        const window_record* record = find_window(window);
        QWidget* widget = record ? widget_for(window) : nullptr;
        if (!widget) {
            continue;
        }
        if (record->kind == control_kind::none) {
            apply_top_level(widget, *record, window_change::text);
        } else {
            apply_control(widget, *record, window_change::text);
        }
    }
}

void qt_host::list_entries_added(hwnd list, int first, int count) {
    const window_record* record = find_window(list);
    QWidget* widget = record ? widget_for(list) : nullptr;
    if (!widget) {
        window_changed(list, window_change::list);  // makes the widget, whole
        return;
    }
    applying_scope scope(applying_);
    add_list_entries(widget, *record, first, count);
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
    return record.stands_for_owner && owner && is_undrawn(*owner);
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
    // Minimising the main window hides the panel in the model, like every
    // window it owns; but the panel is the program's only face on screen, so
    // it goes to the window manager's icon instead. Hidden, it would leave a
    // desktop nothing to restore the program from.
    const bool icon_of_owner = stands_for_owner(record) && shown_minimized(record.handle);
    if ((!record.visible && !icon_of_owner) || hidden_by_minimized_owner(record)) {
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
        apply_focus();  // Qt's own first choice of focus is not the model's
    }
}

void qt_host::apply_focus() {
    QWidget* widget = widget_for(get_focus());
    if (widget && !widget->hasFocus()) {
        applying_scope scope(applying_);
        // As keyboard focus, so that the style draws its focus frame: the
        // model moves the focus for Tab and the arrow keys.
        widget->setFocus(Qt::TabFocusReason);
        // An edit field given the focus shows its text selected, so that
        // typing replaces it (a file dialog's pattern, say).
        if (auto* edit = dynamic_cast<QLineEdit*>(widget)) {
            edit->selectAll();
        }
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
