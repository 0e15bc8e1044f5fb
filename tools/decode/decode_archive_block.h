// SPDX-License-Identifier: GPL-3.0-or-later
// One block of a decode session as the archive takes it: its bytes as
// logged and what the session's windows show for it.
#pragma once

#include <cstdint>

#include "archive/archived_block.h"
#include "decode_session.h"

// Fills `block` (bytes and decoded part) from the block just routed, whose
// bytes as logged are `logged`.
void capture_archived_block(const decode_session& session, const std::uint8_t* logged,
                            archived_block& block);
