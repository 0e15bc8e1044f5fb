// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/decoded_record.h"

#include <algorithm>

#include "resources/templates.h"

// Fills the parts of a record that need no calibration: the type text, cut to its buffer, a full
// copy of the routed block, and each field's starting text, looked up by control id in its
// section's dialog template.
void decoded_record::set_type(std::string_view text) {
    type_length =
        static_cast<std::uint8_t>(text.size() < type_text.size() ? text.size() : type_text.size());
    std::copy_n(text.data(), type_length, type_text.data());
}

void decoded_record::set_routed(const std::uint8_t* block) {
    std::memcpy(routed.data(), block, RECORD_BLOCK_SIZE);
}

void set_template_texts(decoded_record& record) {
    for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
        const dialog_template* tmpl = zanvik_dialog(record_fields[slot].section->dialog);
        std::string_view text;
        if (tmpl != nullptr) {
            for (const control_template& control : tmpl->controls) {
                if (control.id == record_fields[slot].field->id) {
                    text = control.text;
                    break;
                }
            }
        }
        // A missing template or control gives an empty text. With no raw bytes stored, made_from
        // stays false until a decode supplies some.
        record.fields[slot].set(text, std::numeric_limits<double>::quiet_NaN(), {});
    }
}
