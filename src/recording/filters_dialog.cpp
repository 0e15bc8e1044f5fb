// SPDX-License-Identifier: GPL-3.0-or-later
// The "Filters" dialog (dialog 13): one automatic check box per bit 0 to 6 of
// the filter word. The word changes only on OK.
#include <array>

#include "platform/platform.h"
#include "recording/block_filters.h"
#include "recording/recording_state.h"

namespace {

struct filter_box {
    int id;
    std::uint16_t bit;
};

// "Good or Bad CRC", then each block type's box; bit 7 has no box and is
// dropped on OK.
constexpr std::array<filter_box, block_types.size() + 1> filter_boxes = [] {
    std::array<filter_box, block_types.size() + 1> boxes{};
    boxes[0] = {FILTERS_ANY_CRC_BOX, FILTER_ANY_CRC};
    for (std::size_t i = 0; i < block_types.size(); ++i) {
        boxes[i + 1] = {block_types[i].filter_box, block_types[i].filter_bit};
    }
    return boxes;
}();

void mark_filter_boxes(hwnd dialog) {
    for (const filter_box& box : filter_boxes) {
        if (recording.filter_flags & box.bit) {
            send_dlg_item_message(dialog, box.id, BM_SETCHECK, 1, 0);
        }
    }
}

void accept_filter_boxes(hwnd dialog) {
    std::uint16_t flags = 0;
    for (const filter_box& box : filter_boxes) {
        if (send_dlg_item_message(dialog, box.id, BM_GETCHECK, 0, 0) == 1) {
            flags |= box.bit;
        }
    }
    recording.filter_flags = flags;
    end_dialog(dialog, 1);
}

}  // namespace

lresult filters_dialog_proc(hwnd window, unsigned message, wparam wp, lparam) {
    switch (message) {
        case WM_INITDIALOG:
            mark_filter_boxes(window);
            return 1;
        case WM_COMMAND:
            switch (low_word(wp)) {
                case IDOK:
                    accept_filter_boxes(window);
                    break;
                case IDCANCEL:
                    end_dialog(window, 1);
                    break;
                default:  // the automatic boxes toggle themselves
                    break;
            }
            return 1;
        default:
            return 0;
    }
}
