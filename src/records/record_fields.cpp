// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/record_fields.h"

// Joins a slot's section caption and field name, so slot 0 gives "Status/Header/Text"; slot must
// be below RECORD_FIELD_COUNT, as the lookup is unchecked.
std::string field_column_name(std::size_t slot) {
    const field_descriptor& field = record_fields[slot];
    return std::string(field.section->caption) + "/" + field.field->name;
}
