// SPDX-License-Identifier: GPL-3.0-or-later
// The telemetry block: 512 bytes whose byte 0 is the type letter, and whose
// bit 7 of byte 0 marks a failed CRC. This file owns the three block buffers and
// the reception counters that every producer and display shares.
#pragma once

#include <cstddef>
#include <cstdint>

// Named apart from the BLOCK_SIZE that <sys/mount.h> defines as a macro.
constexpr std::size_t DATA_BLOCK_SIZE = 512;  // what is stored, copied and logged
constexpr std::size_t WIRE_BLOCK_SIZE = 514;  // a Mk II block with its CRC, high byte first
constexpr std::uint8_t BAD_CRC_FLAG = 0x80;

// Intake state. Written by reception (byte by byte), playback (512 bytes at a
// time) and the router; read by the displays through the copies.
struct intake_state {
    std::uint8_t rx_block[WIRE_BLOCK_SIZE] = {};
    std::uint8_t message_block[DATA_BLOCK_SIZE] = {};       // last routed block, flag cleared
    std::uint8_t housekeeping_block[DATA_BLOCK_SIZE] = {};  // last routed Q block, flag cleared
    std::uint16_t block_length = 512;                       // 512 (Mk I) or 514 (Mk II)
    std::uint16_t rx_count = 0;                             // bytes of the current block so far
    std::int16_t comm_id = -1;                              // open port, or the negative open error
    std::uint16_t block_mask = 16;                          // modem status bit of the block line
    std::uint16_t comm_event_count = 0;                     // comm notifications since start
    std::uint64_t lost_byte_count = 0;   // bytes the port reported lost since start
    std::uint32_t input_loss_count = 0;  // times the port reported a loss since start
    int port_number = 0;                 // the n of the COM<n> last opened (intake/serial_port.cpp)
    bool port_lost = false;              // its device hung up or vanished; retried every second
};
extern intake_state intake;

std::uint16_t crc_step(unsigned byte, std::uint16_t crc);
// True when the CRC register run over all 514 bytes from 0xFFFF ends at 0.
bool crc_block_ok(const std::uint8_t* wire_block);
// Inline: a scan of a long file asks it of every block.
inline bool block_failed(const std::uint8_t* block) {
    return (block[0] & BAD_CRC_FLAG) != 0;
}
// True for the known type letters (common/block_types.h): K, L, M, N, Y (text), Q
// (housekeeping).
bool is_type_letter(std::uint8_t type);
