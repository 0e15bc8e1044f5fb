// SPDX-License-Identifier: GPL-3.0-or-later
// The host interface's defaults, the current host and the descriptor watches.
#include "platform/host.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/messages.h"

namespace {

bool same_name(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Stands in until a real host is installed, so that the model never calls
// through a null host: a clock that stands still and nothing to wait for.
class idle_host : public host {
public:
    std::uint64_t now_ms() override { return 0; }
    void wait_for_events(std::uint64_t) override {}
    int message_box(hwnd, const std::string&, const std::string&, unsigned) override {
        return IDOK;
    }
};

struct font_units {
    const char* name;
    base_units units;
};

// Base units of the fonts the templates use; any other font measures like the
// system font.
constexpr font_units known_fonts[] = {
    {"", {8, 16}},
    {"System", {8, 16}},
    {"MS Sans Serif", {6, 13}},
    {"Courier", {8, 13}},
};

constexpr int CAPTION_HEIGHT = 19;
constexpr int MENU_BAR_HEIGHT = 19;
constexpr int BORDER_WIDTH = 1;

// The host and the watches; written by set_host and the watch functions.
struct host_state {
    idle_host fallback;
    std::map<int, std::function<void()>> watches;
};
host_state hosts;

}  // namespace

host* installed_host = &hosts.fallback;

base_units host::dialog_base_units(const std::string& font_name, int /*font_size*/) {
    for (const auto& font : known_fonts) {
        if (same_name(font_name, font.name)) {
            return font.units;
        }
    }
    return known_fonts[0].units;
}

frame_insets host::insets_for(unsigned long style, bool has_menu) {
    frame_insets insets;
    if ((style & (WS_BORDER | WS_THICKFRAME | DS_MODALFRAME)) != 0) {
        insets = {BORDER_WIDTH, BORDER_WIDTH, BORDER_WIDTH, BORDER_WIDTH};
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        insets.top += CAPTION_HEIGHT;
    }
    if (has_menu) {
        insets.top += MENU_BAR_HEIGHT;
    }
    return insets;
}

void set_host(host* h) {
    installed_host = h != nullptr ? h : &hosts.fallback;
}

void watch_descriptor(int fd, std::function<void()> on_readable) {
    hosts.watches[fd] = std::move(on_readable);
    current_host().descriptor_watches_changed();
}

void unwatch_descriptor(int fd) {
    if (hosts.watches.erase(fd) > 0) {
        current_host().descriptor_watches_changed();
    }
}

std::vector<int> descriptor_watches() {
    std::vector<int> fds;
    for (const auto& [fd, callback] : hosts.watches) {
        fds.push_back(fd);
    }
    return fds;
}

void descriptor_readable(int fd) {
    const auto found = hosts.watches.find(fd);
    if (found == hosts.watches.end()) {
        return;
    }
    // A copy, because the callback may remove its own watch (and with it the
    // function object that is running).
    const std::function<void()> callback = found->second;
    callback();
}

void reset_watches() {
    if (!hosts.watches.empty()) {
        hosts.watches.clear();
        current_host().descriptor_watches_changed();
    }
}
