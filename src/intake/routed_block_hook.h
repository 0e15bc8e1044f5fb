// SPDX-License-Identifier: GPL-3.0-or-later
// Listeners told of every block the router has routed, live or played back.
// The router calls them after the panel's "CRC" field and every display show
// the block, so a listener sees exactly what an operator sees. Used by the
// decode tool's live records and by the network publisher.
#pragma once

#include <cstdint>
#include <functional>

// One routed block: its 512 bytes as logged (bit 7 of byte 0 set when the CRC
// failed) and the check result the panel shows.
struct routed_block {
    const std::uint8_t* bytes;
    bool crc_failed;
};

using routed_block_listener = std::function<void(const routed_block&)>;

// Adds a listener; the returned id removes it again. Listeners run in the
// order they were added.
int add_routed_block_listener(routed_block_listener listener);
void remove_routed_block_listener(int id);
void remove_all_routed_block_listeners();

// Called by the router once per block.
void notify_block_routed(const routed_block& block);
