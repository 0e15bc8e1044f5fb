// SPDX-License-Identifier: GPL-3.0-or-later
// The headless host: a fixed screen, a virtual clock that tests advance, a
// recording paint surface, recorded message boxes and scripted answers to modal
// dialogs. The command-line tools run it against the real clock instead.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/message_loop.h"
#include "platform/paint.h"

struct recorded_save_request {
    hwnd owner = 0;
    std::string title;
    std::vector<save_file_type> types;
    std::string suggested_name;
};

struct recorded_message_box {
    hwnd owner = 0;
    std::string text;
    std::string caption;
    unsigned style = 0;
};

// Records every line and text drawn, for tests to check.
class recording_surface : public paint_surface {
public:
    struct line {
        point from, to;
        bool operator==(const line&) const = default;
    };
    struct text {
        std::string value;
        rect area;
        unsigned flags = 0;
    };

    text_metrics font;
    // The drawn width of a text; unset, every character is font.average_width wide.
    std::function<int(const std::string&)> measure;
    std::vector<rect> backgrounds;
    std::vector<line> lines;
    std::vector<text> texts;

    void clear();
    text_metrics metrics() const override { return font; }
    void fill_background(const rect& area) override { backgrounds.push_back(area); }
    void move_to(int x, int y) override { pen_ = {x, y}; }
    void line_to(int x, int y) override;
    void draw_text(const std::string& value, const rect& area, unsigned flags) override;
    int text_width(const std::string& value) const override;

private:
    point pen_;
};

class headless_host : public host {
public:
    using modal_script = std::function<void(hwnd dialog)>;
    using dispatcher = std::function<void(const message&)>;

    headless_host();            // installs itself as the current host
    ~headless_host() override;  // uninstalls itself

    // The clock. advance runs the loop: it dispatches what is queued, then
    // fires every timer due up to now + ms in order of due time (the clock
    // stands at each due time while its WM_TIMER is handled), then sets the
    // clock to now + ms and dispatches again.
    void advance(std::uint64_t ms);
    // Dispatches every queued message (polling watched descriptors and painting
    // invalid windows with `surface`) until nothing is left to do.
    void pump();
    // How pump and advance handle one message; by default translate and
    // dispatch. The application installs its main loop's handling here.
    void set_dispatcher(dispatcher d) { dispatch_ = std::move(d); }
    // Runs the real clock: now_ms follows the system's steady clock and
    // wait_for_events sleeps in poll() on the watched descriptors.
    //
    // A wait with no timer running and nothing readable (on the real clock:
    // nothing watched) posts the quit message, since nothing could ever wake
    // the loop: the run ends instead of hanging. On the virtual clock a wait
    // with a deadline moves the clock there at once.
    void use_real_clock(bool real);

    void set_screen_size(int width, int height) {
        screen_w_ = width;
        screen_h_ = height;
    }

    // Modal dialogs: each dialog_box takes the next script and runs it with the
    // dialog's handle once its loop starts. A modal dialog that has no script,
    // or is still open when its script is done and nothing is queued, is
    // cancelled (Escape) and counted in unanswered_modals; one that ignores
    // Escape is then ended with IDCANCEL. Timers do not keep a modal open.
    void answer_next_modal(modal_script script) { scripts_.push_back(std::move(script)); }
    int unanswered_modals = 0;

    // Message boxes: each is recorded and answered OK. A box with a script
    // stays open while its script runs, as a person reading it would keep it
    // up; like a real box's own loop it lets the outside world go on (the
    // script may feed devices and call poll_devices) but dispatches nothing.
    using box_script = std::function<void()>;
    void hold_next_message_box(box_script while_open) {
        box_scripts_.push_back(std::move(while_open));
    }
    // Lets watched descriptors report for up to timeout_ms without
    // dispatching anything; true when one was readable.
    bool poll_devices(int timeout_ms) { return poll_descriptors(timeout_ms); }

    std::vector<recorded_message_box> message_boxes;
    recording_surface surface;

    // Saving and printing. Each save dialog takes the next answer (none left:
    // cancelled) and is recorded. Pictures go to the installed writer (for
    // example the Qt one, offscreen); without one they fail with a reason.
    // Each print dialog takes the next answer (none left: cancelled).
    using picture_writer =
        std::function<bool(hwnd, picture_format, const std::string&, std::string&)>;
    std::deque<std::optional<save_file_choice>> save_answers;
    std::vector<recorded_save_request> save_requests;
    picture_writer pictures;
    std::deque<print_result> print_answers;
    int print_requests = 0;
    int page_setups = 0;
    int printer_setups = 0;

    // host
    std::uint64_t now_ms() override;
    void wait_for_events(std::uint64_t deadline_ms) override;
    void take_turn() override;
    void modal_loop_started(hwnd dialog) override;
    int message_box(hwnd owner, const std::string& text, const std::string& caption,
                    unsigned style) override;
    std::optional<save_file_choice> ask_save_file_name(hwnd owner, const std::string& title,
                                                       const std::vector<save_file_type>& types,
                                                       const std::string& suggested) override;
    bool write_window_picture(hwnd window, picture_format format, const std::string& path,
                              std::string& error) override;
    print_result print_window(hwnd window, std::string& error) override;
    void page_setup_dialog(hwnd) override { ++page_setups; }
    void printer_setup_dialog(hwnd) override { ++printer_setups; }
    int screen_width() override { return screen_w_; }
    int screen_height() override { return screen_h_; }

    // Test helpers: the first top-level dialog built from a template number,
    // or the first top-level window with a caption; 0 when there is none.
    hwnd find_top_level(int dialog_number) const;
    hwnd find_top_level(const std::string& caption) const;

private:
    bool poll_descriptors(int timeout_ms);
    bool paint_invalid_windows();
    void wait_real(std::uint64_t deadline_ms);
    hwnd innermost_modal();
    void cancel_modal(hwnd dialog);

    std::uint64_t clock_ms_ = 0;
    std::uint64_t real_base_ms_ = 0;  // steady-clock time at which the host's clock read 0
    bool real_clock_ = false;
    int screen_w_ = 1024;
    int screen_h_ = 768;
    std::deque<modal_script> scripts_;
    std::deque<box_script> box_scripts_;
    std::vector<hwnd> modals_;     // modal loops started, innermost last
    std::vector<hwnd> cancelled_;  // modal dialogs already sent Escape
    dispatcher dispatch_;
    host* previous_ = nullptr;
};
