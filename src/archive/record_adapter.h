// Fills the decoded part of an archived block from a routed block's record
// (records/block_record.h): per housekeeping field its display text and the
// number it shows as its engineering value; a text block's lines in UTF-8.
//
// The archive reads decoded values only through this file, so that it
// follows the record wherever the record gets them.
#pragma once

#include "archive/archived_block.h"
#include "records/block_record.h"

void fill_decoded_part(const block_record& record, archived_block& block);

// The number a field's text shows ("  3.0", "1747", "-12"), or NaN for a
// text that is not one number ("ON", "Fri 25 Dec 2026", "---").
double value_of_text(std::string_view text);
