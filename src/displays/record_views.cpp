// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/record_views.h"

#include "common/app_windows.h"
#include "displays/decode_pass.h"
#include "displays/housekeeping_windows.h"
#include "platform/window.h"

namespace {

void attach(record_view& view, hwnd window, const record_section& section) {
    view.window = window;
    view.in_step.reset();
    for (std::size_t i = 0; i < section.fields.size(); ++i) {
        view.controls[i] = get_dlg_item(window, section.fields[i].id);
    }
}

void render(record_view& view, const record_section& section, const decoded_record& record) {
    const decoded_field* fields = &record.fields[first_slot_of(section.window)];
    for (std::size_t i = 0; i < section.fields.size(); ++i) {
        const decoded_field& field = fields[i];
        if (field.written() && (field.changed() || !view.in_step[i])) {
            set_window_text(view.controls[i], field.text());
            view.in_step[i] = true;
        }
    }
}

}  // namespace

void render_housekeeping_windows(const decoded_record& record) {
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
        render(view, section, record);
    }
}

void forget_record_view(hwnd window) {
    for (record_view& view : displays.views) {
        if (view.window == window) {
            view = {};
        }
    }
}
