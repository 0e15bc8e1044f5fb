// Block filters: which blocks a playback step shows, decided from byte 0 of a
// block alone (its type letter and its stored checksum flag). The word of bits
// lives in recording.filter_flags and is edited in the "Filters" dialog
// (dialog 13). Live reception and logging are never filtered.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "resources/filters_ids.h"

constexpr std::uint16_t FILTER_ANY_CRC = 0x01;  // failed blocks are admitted too
constexpr std::uint16_t FILTER_Q = 0x02;
constexpr std::uint16_t FILTER_L = 0x04;
constexpr std::uint16_t FILTER_M = 0x08;
constexpr std::uint16_t FILTER_N = 0x10;
constexpr std::uint16_t FILTER_Y = 0x20;
constexpr std::uint16_t FILTER_K = 0x40;  // after Y, not next to the other letters

// The test on byte 0 of a 512-byte block.
bool block_passes_filter(const std::uint8_t* block);
lresult filters_dialog_proc(hwnd window, unsigned message, wparam wp, lparam lp);
