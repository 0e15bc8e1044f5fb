#include "decode_archive_block.h"

#include <cstring>

#include "archive/record_adapter.h"

void capture_archived_block(const decode_session& session, const std::uint8_t* logged,
                            archived_block& block) {
    static thread_local block_record record;
    capture_record(session, record);
    std::memcpy(block.bytes.data(), logged, BLOCK_SIZE);
    fill_decoded_part(record, block);
}
