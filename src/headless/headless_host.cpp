// SPDX-License-Identifier: GPL-3.0-or-later
// The headless host: virtual (or real) clock, pumping, descriptor polling,
// painting into the recording surface, message boxes and modal scripts.
#include "headless/headless_host.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/timer.h"
#include "platform/user_actions.h"
#include "platform/window.h"

namespace {

constexpr std::uint64_t NO_DEADLINE = std::numeric_limits<std::uint64_t>::max();

std::uint64_t steady_ms() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void default_dispatch(const message& msg) {
    translate_message(msg);
    dispatch_message(msg);
}

}  // namespace

void recording_surface::clear() {
    backgrounds.clear();
    lines.clear();
    texts.clear();
    pen_ = {};
}

void recording_surface::line_to(int x, int y) {
    lines.push_back({pen_, {x, y}});
    pen_ = {x, y};
}

void recording_surface::draw_text(const std::string& value, const rect& area, unsigned flags) {
    texts.push_back({value, area, flags});
}

int recording_surface::text_width(const std::string& value) const {
    return measure ? measure(value) : paint_surface::text_width(value);
}

headless_host::headless_host() : dispatch_(default_dispatch), previous_(&current_host()) {
    set_host(this);
}

headless_host::~headless_host() {
    if (&current_host() == this) {
        set_host(previous_);
    }
}

void headless_host::use_real_clock(bool real) {
    if (real == real_clock_) {
        return;
    }
    real_clock_ = real;
    // The virtual clock goes on from where the real one stood, so time never
    // runs backwards for the timers.
    if (!real) {
        clock_ms_ = steady_ms() - real_base_ms_;
    } else {
        real_base_ms_ = steady_ms() - clock_ms_;
    }
}

std::uint64_t headless_host::now_ms() {
    return real_clock_ ? steady_ms() - real_base_ms_ : clock_ms_;
}

void headless_host::advance(std::uint64_t ms) {
    const std::uint64_t target = now_ms() + ms;
    pump();
    if (!real_clock_) {
        for (std::uint64_t due = next_timer_due(); due <= target; due = next_timer_due()) {
            clock_ms_ = std::max(clock_ms_, due);
            post_due_timers();
            pump();
        }
        clock_ms_ = std::max(clock_ms_, target);
    } else {
        while (now_ms() < target) {
            wait_for_events(std::min(target, next_timer_due()));
            post_due_timers();
            pump();
        }
    }
    pump();
}

void headless_host::pump() {
    for (;;) {
        poll_descriptors(0);
        message msg;
        if (queued_message_count() > 0 && peek_message(msg)) {
            if (msg.id != WM_QUIT) {
                dispatch_(msg);
            }
            continue;
        }
        if (paint_invalid_windows()) {
            continue;
        }
        return;
    }
}

bool headless_host::poll_descriptors(int timeout_ms) {
    const std::vector<int> fds = descriptor_watches();
    if (fds.empty()) {
        if (timeout_ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
        }
        return false;
    }
    std::vector<pollfd> polled;
    for (int fd : fds) {
        polled.push_back({fd, POLLIN, 0});
    }
    if (::poll(polled.data(), polled.size(), timeout_ms) <= 0) {
        return false;
    }
    bool any = false;
    for (const auto& p : polled) {
        if ((p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) {
            any = true;
            descriptor_readable(p.fd);
        }
    }
    return any;
}

// Paints every visible window that waits for a paint, each into a cleared
// surface; true when one was painted.
bool headless_host::paint_invalid_windows() {
    bool painted = false;
    for (hwnd window : top_level_windows()) {
        const window_record* record = find_window(window);
        if (record != nullptr && record->invalid && record->visible) {
            surface.clear();
            paint_window(window, surface);
            painted = true;
        }
    }
    return painted;
}

void headless_host::wait_for_events(std::uint64_t deadline_ms) {
    // The host draws while the loop waits, as a screen would; a paint may
    // post messages, so the loop looks at its queue again first.
    if (paint_invalid_windows()) {
        return;
    }
    if (real_clock_) {
        wait_real(deadline_ms);
        return;
    }
    const int queued_before = queued_message_count();
    poll_descriptors(0);
    if (queued_message_count() > queued_before) {
        return;
    }
    const hwnd modal = innermost_modal();
    if (modal != 0) {
        cancel_modal(modal);
        return;
    }
    if (deadline_ms != NO_DEADLINE) {
        clock_ms_ = std::max(clock_ms_, deadline_ms);
        return;
    }
    // Nothing can ever happen on a virtual clock with no timer and nothing
    // readable: end the run rather than spin.
    post_quit_message(0);
}

// On the virtual clock no time passes while messages are handled, so no turn
// is ever due there; on the real one the descriptors are heard.
void headless_host::take_turn() {
    if (real_clock_) {
        poll_descriptors(0);
    }
}

void headless_host::wait_real(std::uint64_t deadline_ms) {
    const std::uint64_t now = now_ms();
    if (deadline_ms != NO_DEADLINE && deadline_ms <= now) {
        return;
    }
    if (deadline_ms == NO_DEADLINE && descriptor_watches().empty()) {
        post_quit_message(0);  // nothing left that could wake the loop
        return;
    }
    const std::uint64_t wait = deadline_ms == NO_DEADLINE ? NO_DEADLINE : deadline_ms - now;
    const int timeout = wait > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                            ? -1
                            : static_cast<int>(wait);
    poll_descriptors(timeout);
}

hwnd headless_host::innermost_modal() {
    while (!modals_.empty() && !is_window(modals_.back())) {
        modals_.pop_back();
    }
    return modals_.empty() ? 0 : modals_.back();
}

// A modal dialog left with nothing to do is cancelled as a user would, with
// Escape; one that ignores Escape is ended with IDCANCEL the next time.
void headless_host::cancel_modal(hwnd dialog) {
    if (std::find(cancelled_.begin(), cancelled_.end(), dialog) == cancelled_.end()) {
        cancelled_.push_back(dialog);
        ++unanswered_modals;
        user::press_escape(dialog);
        if (queued_message_count() > 0) {
            return;
        }
    }
    end_dialog(dialog, IDCANCEL);
}

void headless_host::modal_loop_started(hwnd dialog) {
    // A handle comes round again once the 16-bit space wraps: what was done
    // to an earlier dialog under it does not count for this one, and dialogs
    // that are gone are forgotten.
    std::erase_if(cancelled_, [dialog](hwnd cancelled) {
        return cancelled == dialog || !is_window(cancelled);
    });
    std::erase_if(modals_, [](hwnd modal) { return !is_window(modal); });
    modals_.push_back(dialog);
    if (scripts_.empty()) {
        return;
    }
    const modal_script script = std::move(scripts_.front());
    scripts_.pop_front();
    script(dialog);
}

int headless_host::message_box(hwnd owner, const std::string& text, const std::string& caption,
                               unsigned style) {
    message_boxes.push_back({owner, text, caption, style});
    if (!box_scripts_.empty()) {
        const box_script script = std::move(box_scripts_.front());
        box_scripts_.pop_front();
        script();
    }
    return IDOK;
}

std::optional<save_file_choice> headless_host::ask_save_file_name(
    hwnd owner, const std::string& title, const std::vector<save_file_type>& types,
    const std::string& suggested) {
    save_requests.push_back({owner, title, types, suggested});
    if (save_answers.empty()) {
        return std::nullopt;
    }
    std::optional<save_file_choice> answer = std::move(save_answers.front());
    save_answers.pop_front();
    return answer;
}

bool headless_host::write_window_picture(hwnd window, picture_format format,
                                         const std::string& path, std::string& error) {
    if (!pictures) {
        return host::write_window_picture(window, format, path, error);
    }
    return pictures(window, format, path, error);
}

print_result headless_host::print_window(hwnd, std::string& error) {
    ++print_requests;
    if (print_answers.empty()) {
        return print_result::cancelled;
    }
    const print_result answer = print_answers.front();
    print_answers.pop_front();
    if (answer == print_result::failed) {
        error = "the printer is not ready";
    }
    return answer;
}

hwnd headless_host::find_top_level(int dialog_number) const {
    for (hwnd window : top_level_windows()) {
        const window_record* record = find_window(window);
        if (record != nullptr && record->is_dialog && record->dialog_number == dialog_number) {
            return window;
        }
    }
    return 0;
}

hwnd headless_host::find_top_level(const std::string& caption) const {
    for (hwnd window : top_level_windows()) {
        const window_record* record = find_window(window);
        if (record != nullptr && record->text == caption) {
            return window;
        }
    }
    return 0;
}
