// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_adapter.h"

#include "records/record_text.h"

// Copies a decoded record into an archived block, as fields for a housekeeping record and as text
// lines otherwise. The list of the other kind is emptied, so a reused block carries nothing over
// from its last record.
void fill_decoded_part(const decoded_record& record, archived_block& block) {
    if (record.housekeeping()) {
        // Every field is written: a block used before keeps its buffers.
        block.lines.clear();
        block.fields.resize(RECORD_FIELD_COUNT);
        for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
            const decoded_field& from = record.field(slot);
            archived_field& field = block.fields[slot];
            field.raw.assign(from.raw().begin(), from.raw().end());
            field.value = from.value();
        }
        return;
    }
    block.fields.clear();
    block.lines.resize(RECORD_LINE_COUNT);
    for (int i = 0; i < RECORD_LINE_COUNT; ++i) {
        std::string& line = block.lines[static_cast<std::size_t>(i)];
        // The conversion appends, so text from the line's last use has to go first.
        line.clear();
        append_utf8_from_1252(line, record.line(i));
    }
}
