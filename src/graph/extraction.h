// Extraction: gathers one channel's samples from the open playback file into
// the graph state, from every good housekeeping block (wod_mode 0) or from one
// whole-orbit data set (wod_mode 1), and asks the graph window to repaint.
//
// The file is read from its start on its own (rewind_graph_file); playback
// then seeks before its next read, so an extraction between two playback
// steps disturbs nothing.
#pragma once

#include <cstdint>
#include <cstdio>

// Reads selected_row and wod_mode (and, in WOD mode, the chosen list entry in
// the shared text buffer), replaces the gathered samples and repaints.
void extract_samples();
// Releases every sample and selects no row.
void discard_samples();

// The two modes, on a given file; extract_samples calls one of them.
void extract_housekeeping_samples(std::FILE* file);
// `entry` is a select-graph entry as wod_entry_text builds it; the set is the
// last good WOD block that gives the same entry.
void extract_wod_samples(std::FILE* file, const char* entry);

// Moves the file to its start for a scan of the graph's own, telling
// playback that its stream has moved; false when the seek fails.
bool rewind_graph_file(std::FILE* file);
// Reads the next whole 512-byte block; false at the end or on a short read.
bool read_graph_block(std::FILE* file, std::uint8_t* block);
// True for a block whose bytes 2 to 16 read "Whole Orbit TLM".
bool is_wod_block(const std::uint8_t* block);
