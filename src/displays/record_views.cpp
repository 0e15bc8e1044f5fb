// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/record_views.h"

#include "common/app_windows.h"
#include "displays/decode_pass.h"
#include "displays/housekeeping_windows.h"
#include "platform/window.h"

namespace {

// Carries texts from the decoded record to the controls of the open housekeeping windows. A render
// first attaches a view to each new window handle and lets it catch up, then sends the changed
// slots to the open views. The views live in displays.views between passes, so a destroyed
// window's view must be forgotten before its handle can return.
void attach(record_view& view, hwnd window, const record_section& section) {
    view.window = window;
    view.in_step.reset();
    view.all_in_step = false;
    for (std::size_t i = 0; i < section.fields.size(); ++i) {
        view.controls[i] = get_dlg_item(window, section.fields[i].id);
    }
}

// The fields the window does not show yet: each written one, once.
void catch_up(record_view& view, const record_section& section, const decoded_record& record) {
    const decoded_field* fields = &record.fields[first_slot_of(section.window)];
    for (std::size_t i = 0; i < section.fields.size(); ++i) {
        // A field not yet written stays out of step and is tried again on the next pass.
        if (!view.in_step[i] && fields[i].written()) {
            set_window_text(view.controls[i], fields[i].text());
            view.in_step[i] = true;
        }
    }
    // The bitset is sized for the longest section, so the count is compared with this section's
    // own length; a shorter section could never set all its bits.
    view.all_in_step = view.in_step.count() == section.fields.size();
}

// Each slot's section and its place there, for the changed slots.
struct slot_place {
    std::uint8_t section;
    std::uint8_t index;
};
constexpr std::array<slot_place, RECORD_FIELD_COUNT> slot_places = [] {
    std::array<slot_place, RECORD_FIELD_COUNT> made{};
    for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
        const record_window window = record_fields[slot].section->window;
        // The place is the distance from the section's first slot: if a section began at slot 10,
        // slot 13 would be its field 3.
        made[slot] = {static_cast<std::uint8_t>(window),
                      static_cast<std::uint8_t>(slot - first_slot_of(window))};
    }
    return made;
}();

}  // namespace

// Once a window shows every field, only the texts the pass changed are
// handed to its controls: the others show the record's text already.
void render_housekeeping_windows(const decoded_record& record) {
    // A section whose window is closed keeps a null entry here, and its changed slots are passed
    // over below.
    std::array<record_view*, RECORD_SECTION_COUNT> open{};
    bool any = false;
    for (const housekeeping_window& window : housekeeping_windows) {
        const hwnd handle = windows.*window.handle;
        if (handle == 0) {
            continue;
        }
        const record_section& section = section_of(window.section);
        record_view& view = displays.views[static_cast<std::size_t>(window.section)];
        if (view.window != handle) {
            attach(view, handle, section);
        }
        if (!view.all_in_step) {
            catch_up(view, section, record);
        }
        open[static_cast<std::size_t>(window.section)] = &view;
        any = true;
    }
    if (!any) {
        return;
    }
    for (std::size_t i = 0; i < record.changed_count; ++i) {
        const std::uint8_t slot = record.changed_slots[i];
        const slot_place place = slot_places[slot];
        if (record_view* view = open[place.section]) {
            set_window_text(view->controls[place.index], record.fields[slot].text());
        }
    }
}

void forget_record_view(hwnd window) {
    for (record_view& view : displays.views) {
        if (view.window == window) {
            // Resetting window to 0 makes the next render attach again; otherwise a reused handle
            // would match and the old controls would be written.
            view = {};
        }
    }
}
