// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop host: real windows for the platform layer's model, with Qt 6
// Widgets.
//
// The model (platform/window.h) is the truth. The host mirrors it through the
// change notifications: a top-level widget per top-level window, a child widget
// per control. It keeps nothing of the model's state; what it holds is the
// widget of each window handle, the socket notifier of each watched descriptor,
// and widgets waiting to be deleted. Widgets of destroyed windows are hidden at
// once and deleted only from the outermost wait, because the destruction often
// runs inside an event handler of the very widget that goes (an OK button).
//
// One window class can be left undrawn: the program's main window lies exactly
// under the control panel, so the panel, marked in the model as standing for
// its owner (window_record::stands_for_owner), shows it on screen: minimising
// the panel minimises the main window, and windows owned by a minimised window
// are hidden meanwhile.
#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/window.h"

class QDialog;
class QPrinter;

struct shown_message_box {
    std::string text;
    std::string caption;
    unsigned style = 0;
    bool warning_icon = false;
};

class qt_host : public host {
public:
    qt_host();  // needs a QApplication; does not install itself (set_host does)
    ~qt_host() override;

    // Windows of this class get no widget; the window marked as standing for
    // its owner shows them.
    void set_undrawn_class(const std::string& class_name) { undrawn_class_ = class_name; }
    // Tests and the screenshot tool: every message box is shown and answered
    // OK at once instead of waiting for a person.
    void answer_message_boxes(bool automatically) { answer_after_ms_ = automatically ? 0 : -1; }
    // Tests: every message box stays open for `ms` of its own loop, then is answered OK.
    void answer_message_boxes_after(int ms) { answer_after_ms_ = ms; }
    std::vector<shown_message_box> message_boxes;  // every box shown, in order

    // The widget of a window or control, or nullptr (for tests and screenshots).
    QWidget* widget_for(hwnd window) const;
    // Every top-level widget that is showing, in the model's creation order.
    std::vector<QWidget*> visible_top_levels() const;
    // Shows the texts still held back (see window_changed), runs Qt's pending
    // events without waiting, then deletes retired widgets.
    void process_events();
    // Puts every held-back text on its widget now.
    void show_held_texts();

    // host
    std::uint64_t now_ms() override;
    void wait_for_events(std::uint64_t deadline_ms) override;
    void take_turn() override;
    int message_box(hwnd owner, const std::string& text, const std::string& caption,
                    unsigned style) override;
    int screen_width() override;
    int screen_height() override;
    rect work_area() override;
    base_units dialog_base_units(const std::string& font_name, int font_size) override;
    frame_insets insets_for(unsigned long style, bool has_menu) override;
    std::optional<save_file_choice> ask_save_file_name(hwnd owner, const std::string& title,
                                                       const std::vector<save_file_type>& types,
                                                       const std::string& suggested) override;
    bool write_window_picture(hwnd window, picture_format format, const std::string& path,
                              std::string& error) override;
    print_result print_window(hwnd window, std::string& error) override;
    void page_setup_dialog(hwnd owner) override;
    void printer_setup_dialog(hwnd owner) override;
    void window_changed(hwnd window, window_change what) override;
    void list_entries_added(hwnd list, int first, int count) override;
    void descriptor_watches_changed() override;

    // For the widgets (qt_bridge.h).
    bool applying() const { return applying_ > 0; }
    void resync(hwnd window);
    void resync_top_levels();
    bool shown_minimized(hwnd window) const;
    // After a user action: lets a loop waiting in wait_for_events see its effect.
    void wake_waiting_loop();

    // Tests and the screenshot tool: Qt's own dialogs (file, print, page
    // setup) are shown and then cancelled at once instead of waiting.
    void cancel_dialogs(bool automatically) { cancel_after_ms_ = automatically ? 0 : -1; }
    // Tests: each of Qt's own dialogs stays open for `ms` of its own loop, then is cancelled.
    void cancel_dialogs_after(int ms) { cancel_after_ms_ = ms; }

private:
    // Runs a Qt dialog of the host's own in a nested loop, in which watched
    // descriptors stay live as under a message box. Returns the dialog's result.
    int run_dialog(QDialog& dialog);
    QPrinter& printer();

    QWidget* ensure_widget(const window_record& record);
    QWidget* make_top_level(const window_record& record);
    QWidget* make_control(const window_record& record);
    void apply_top_level(QWidget* widget, const window_record& record, window_change what);
    void apply_visibility(QWidget* widget, const window_record& record);
    void apply_focus();
    void retire(hwnd window);
    void delete_retired();
    bool is_undrawn(const window_record& record) const;
    bool stands_for_owner(const window_record& record) const;
    bool hidden_by_minimized_owner(const window_record& record) const;

    // Static texts and captions reach their widgets together, at most once
    // per held_text_ms: a block changes about a hundred texts, and reception
    // the byte count at every read, so that each screen update (a repaint in
    // this program and in the X server) shows a whole step of the model
    // instead of a part of it.
    static constexpr int held_text_ms = 250;
    void hold_text(hwnd window);
    std::vector<hwnd> held_texts_;  // windows whose text changed since they were last shown
    QTimer held_text_timer_;

    std::map<hwnd, QPointer<QWidget>> widgets_;
    std::map<int, QSocketNotifier*> notifiers_;
    std::vector<QPointer<QObject>> retired_;
    std::string undrawn_class_;
    int answer_after_ms_ = -1;           // negative: a person answers
    int cancel_after_ms_ = -1;           // negative: a person closes Qt's own dialogs
    std::unique_ptr<QPrinter> printer_;  // page and printer settings between prints
    int applying_ = 0;                   // depth of applying the model to widgets
    int wait_depth_ = 0;                 // nesting of wait_for_events (modal loops nest)
    QTimer wake_timer_;                  // ends the outermost wait at the model's next timer
};
