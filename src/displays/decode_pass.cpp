// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/decode_pass.h"

#include "common/block.h"
#include "displays/housekeeping_windows.h"

// Display state. Written by the control panel (the "Events" box and the
// message type radio buttons), the decode pass and the message window; read
// by the windows and by every reader of the record.
displays_state displays;

// What the windows show when they open before any block: their templates'
// texts under the decode of an all-zero block (a field that block does not
// set, "L Tx", keeps its template's text).
void prime_record(decoded_record& record) {
    if (record.primed) {
        return;
    }
    static const std::uint8_t zero_block[RECORD_BLOCK_SIZE] = {};
    set_template_texts(record);
    record.primed = true;
    decode_housekeeping_block(record, zero_block, MAIN_FRAME_BASE);
}

void decode_housekeeping_block(decoded_record& record, const std::uint8_t* block,
                               std::uint16_t frame_base) {
    prime_record(record);
    for (decoded_field& field : record.fields) {
        field.begin_pass();
    }
    record.changed_count = 0;
    // Each field has one decoder and is written once, so the order is free.
    frame_decoder frame(record, block, frame_base);
    for (const housekeeping_window& window : housekeeping_windows) {
        window.decode(frame);
    }
}

void decode_housekeeping() {
    decode_housekeeping_block(displays.record, intake.housekeeping_block, displays.frame_base);
    render_housekeeping_windows(displays.record);
}
