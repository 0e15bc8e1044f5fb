// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialog_keys.h"

#include <algorithm>
#include <vector>

#include "platform/messages.h"
#include "platform/window_table.h"

namespace {

// A hidden or disabled control is passed over whatever its kind, so the answer can change between
// key presses; the functions below work it out anew on each call and keep nothing.
bool takes_focus(const window_record& r) {
    const bool focusable =
        is_button(r.kind) || r.kind == control_kind::edit || r.kind == control_kind::list_box;
    return focusable && r.visible && r.enabled;
}

// An unknown dialog gives a shared empty list, static so that the returned reference stays valid.
// Otherwise the reference is to the window's own list of children and must not be held while that
// window may be destroyed.
const std::vector<hwnd>& controls_of(hwnd dialog) {
    static const std::vector<hwnd> none;
    const window_entry* d = find_entry(dialog);
    return d != nullptr ? d->record.children : none;
}

// The index of the WS_GROUP control that starts the group of child `i`.
std::size_t group_start(const std::vector<hwnd>& children, std::size_t i) {
    // Child `i` itself is looked at first. Child 0 starts a group even without the style, so a
    // dialog with no WS_GROUP at all is one single group.
    while (i > 0) {
        const window_entry* e = find_entry(children[i]);
        if (e != nullptr && (e->record.style & WS_GROUP) != 0) {
            break;
        }
        --i;
    }
    return i;
}

bool is_radio(hwnd control) {
    const window_entry* e = find_entry(control);
    return e != nullptr && e->record.kind == control_kind::auto_radio_button;
}

// One stop per control, except that a radio group's buttons share one: the
// marked one where it can take the focus, else the first of them.
struct tab_stop {
    hwnd control;
    std::size_t group;  // the group start of a radio stop; npos otherwise
};

std::vector<tab_stop> tab_stops(hwnd dialog) {
    const std::vector<hwnd>& children = controls_of(dialog);
    std::vector<tab_stop> stops;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const window_entry* e = find_entry(children[i]);
        if (e == nullptr || !takes_focus(e->record)) {
            continue;
        }
        if (!is_radio(children[i])) {
            stops.push_back({children[i], std::string::npos});
            continue;
        }
        const std::size_t group = group_start(children, i);
        // Ordinary stops carry npos, which no group start equals, so only a radio stop can match
        // here.
        auto same = std::find_if(stops.begin(), stops.end(),
                                 [group](const tab_stop& s) { return s.group == group; });
        if (same == stops.end()) {
            stops.push_back({children[i], group});
        } else if (e->record.check != 0) {
            // Only the handle is replaced, so the stop keeps the place of the group's first
            // focusable button: with radio buttons A, B, C and B marked, A makes the stop, B takes
            // it over and C leaves it alone.
            same->control = children[i];
        }
    }
    return stops;
}

}  // namespace

hwnd next_tab_stop(hwnd dialog, hwnd from, bool backwards) {
    const std::vector<tab_stop> stops = tab_stops(dialog);
    if (stops.empty()) {
        return 0;
    }
    const std::vector<hwnd>& children = controls_of(dialog);
    const auto self = std::find(children.begin(), children.end(), from);
    // The focus may be on an unmarked radio button, which has no stop of its own; its group then
    // finds the stop that stands for it.
    const std::size_t from_group =
        self != children.end() && is_radio(from)
            ? group_start(children, static_cast<std::size_t>(self - children.begin()))
            : std::string::npos;
    const auto here = std::find_if(stops.begin(), stops.end(), [&](const tab_stop& s) {
        return s.control == from || (from_group != std::string::npos && s.group == from_group);
    });
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    if (here == stops.end()) {
        // From a control that is no stop, going forwards enters at the first stop and going
        // backwards at the last.
        return backwards ? stops.back().control : stops.front().control;
    }
    const std::ptrdiff_t at = here - stops.begin();
    // Going back adds n - 1 rather than taking 1 away, so the left side of % is never negative:
    // with 3 stops, back from 0 is (0 + 2) % 3 = 2.
    return stops[static_cast<std::size_t>((at + (backwards ? n - 1 : 1)) % n)].control;
}

hwnd first_tab_stop(hwnd dialog) {
    const std::vector<tab_stop> stops = tab_stops(dialog);
    return stops.empty() ? 0 : stops.front().control;
}

hwnd next_in_group(hwnd from, bool backwards) {
    const window_entry* e = find_entry(from);
    if (e == nullptr) {
        return 0;
    }
    const std::vector<hwnd>& children = controls_of(e->record.owner);
    const auto self = std::find(children.begin(), children.end(), from);
    if (self == children.end()) {
        return from;
    }
    const std::size_t start =
        group_start(children, static_cast<std::size_t>(self - children.begin()));
    // Starts past the group's first control, whose own WS_GROUP would otherwise end the scan at
    // once.
    std::size_t end = start + 1;
    while (end < children.size()) {
        const window_entry* c = find_entry(children[end]);
        if (c != nullptr && (c->record.style & WS_GROUP) != 0) {
            break;
        }
        ++end;
    }
    std::vector<hwnd> members;
    for (std::size_t i = start; i < end; ++i) {
        const window_entry* c = find_entry(children[i]);
        // Among radio buttons only radio buttons: the arrows move the mark.
        if (c != nullptr && takes_focus(c->record) && (is_radio(from) == is_radio(children[i]))) {
            members.push_back(children[i]);
        }
    }
    const auto at = std::find(members.begin(), members.end(), from);
    if (at == members.end()) {
        // A control that is itself hidden or disabled is not among the members, so there is no
        // place to step from.
        return from;
    }
    const auto n = static_cast<std::ptrdiff_t>(members.size());
    const std::ptrdiff_t i = at - members.begin();
    return members[static_cast<std::size_t>((i + (backwards ? n - 1 : 1)) % n)];
}
