// SPDX-License-Identifier: GPL-3.0-or-later
// Extraction: gathers one channel's samples from the open playback file into
// the graph state, from every good housekeeping block (wod_mode 0) or from one
// whole-orbit data set (wod_mode 1), and asks the graph window to repaint.
//
// The file is scanned from its start on its own (graph_scan): viewed in
// memory, which leaves playback's stream where it stands, or read through the
// stream, after which playback seeks before its next read; either way an
// extraction between two playback steps disturbs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/file_view.h"

// Reads selected_row and wod_mode (and, in WOD mode, the chosen list entry in
// wod_entry), replaces the gathered samples and repaints.
void extract_samples();
// Releases every sample and selects no row.
void discard_samples();

// The two modes, on a given file; extract_samples calls one of them.
void extract_housekeeping_samples(std::FILE* file);
// `entry` is a select-graph entry as wod_entry_text builds it; the set is the
// last good WOD block that gives the same entry.
void extract_wod_samples(std::FILE* file, const char* entry);

// The whole 512-byte blocks of the file from its start, for one scan of the
// graph's own: viewed in memory where the file allows (platform/file_view.h),
// which neither copies the file nor moves playback's stream; else read
// through the stream from its start (rewind_graph_file).
class graph_scan {
public:
    explicit graph_scan(std::FILE* file);
    // The next block, or nullptr at the end of the whole blocks.
    const std::uint8_t* next();

private:
    std::FILE* file_;
    file_view view_;
    std::size_t index_ = 0;
    bool readable_ = false;
    std::uint8_t block_[512];
};

// Moves the file to its start for a scan of the graph's own, telling
// playback that its stream has moved; false when the seek fails.
bool rewind_graph_file(std::FILE* file);
// True for a block whose bytes 2 to 16 read "Whole Orbit TLM".
bool is_wod_block(const std::uint8_t* block);
