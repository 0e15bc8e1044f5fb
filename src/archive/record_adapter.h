// SPDX-License-Identifier: GPL-3.0-or-later
// Fills the decoded part of an archived block from the decoded record
// (records/decoded_record.h) of the block routed last: per housekeeping
// field its raw bytes, engineering value and display text; for a text block
// its lines in UTF-8.
//
// The archive reads decoded values only through this file.
#pragma once

#include "archive/archived_block.h"
#include "records/decoded_record.h"

void fill_decoded_part(const decoded_record& record, archived_block& block);
