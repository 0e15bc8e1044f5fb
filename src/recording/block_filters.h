// SPDX-License-Identifier: GPL-3.0-or-later
// Block filters: which blocks a playback step shows, decided from byte 0 of a
// block alone (its type letter and its stored checksum flag). The word of bits
// lives in recording.filter_flags and is edited in the "Filters" dialog
// (dialog 13). Live reception and logging are never filtered.
#pragma once

#include <cstdint>

#include "common/block_types.h"
#include "platform/types.h"
#include "resources/filters_ids.h"

constexpr std::uint16_t FILTER_ANY_CRC = 0x01;  // failed blocks are admitted too
// Each type's bit, as the block type table (common/block_types.h) gives it.
constexpr std::uint16_t FILTER_Q = filter_bit_of('Q');
constexpr std::uint16_t FILTER_L = filter_bit_of('L');
constexpr std::uint16_t FILTER_M = filter_bit_of('M');
constexpr std::uint16_t FILTER_N = filter_bit_of('N');
constexpr std::uint16_t FILTER_Y = filter_bit_of('Y');
constexpr std::uint16_t FILTER_K = filter_bit_of('K');

// The test on byte 0 of a 512-byte block.
bool block_passes_filter(const std::uint8_t* block);
lresult filters_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp);
