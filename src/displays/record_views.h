// SPDX-License-Identifier: GPL-3.0-or-later
// The housekeeping windows render the decoded record: after each decode
// pass, each open window gets the texts of its fields that the pass wrote,
// and of those only the ones that changed or that the window does not show
// yet. The comparison is the record's own (decoded_field::changed, and the
// record's list of changed slots), so an unchanged field costs no control
// lookup, compare or change notice, nor even a look at its flags.
//
// A view is a window's controls in field order, found once when the window
// is first rendered, and which of them already show the record's text ("in
// step"). A field the pass did not write (a carried-over "B Tx") is left as
// the window shows it, as a window opened after the block shows its
// template's text until a block sets it.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>

#include "platform/types.h"
#include "records/decoded_record.h"

inline constexpr std::size_t MAX_SECTION_FIELDS = [] {
    std::size_t most = 0;
    for (const record_section& section : record_sections) {
        most = section.fields.size() > most ? section.fields.size() : most;
    }
    return most;
}();

struct record_view {
    hwnd window = 0;  // 0: not attached
    std::array<hwnd, MAX_SECTION_FIELDS> controls{};
    std::bitset<MAX_SECTION_FIELDS> in_step;
    bool all_in_step = false;
};

// Renders the record into each housekeeping window that is open.
void render_housekeeping_windows(const decoded_record& record);
// A housekeeping window's WM_DESTROY: its view is dropped, so that a later
// window under the same handle is looked up afresh.
void forget_record_view(hwnd window);
