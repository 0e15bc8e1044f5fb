// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_archive_block.h"

#include <cstring>

#include "archive/record_adapter.h"
#include "displays/decode_pass.h"

void capture_archived_block(const decode_session& session, const std::uint8_t* logged,
                            archived_block& block) {
    (void)session;  // the session's decode pass has filled the record
    std::memcpy(block.bytes.data(), logged, DATA_BLOCK_SIZE);
    fill_decoded_part(displays.record, block);
}
