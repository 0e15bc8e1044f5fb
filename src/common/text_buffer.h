// The shared 256-byte text buffer the decoders of displays/ format their
// numbers into before they set a control. No module hands a value to another
// through it: the file selection takes and returns its path (select_file), the
// select-graph dialog leaves its entry in graph.wod_entry.
#pragma once

#include <cstddef>

constexpr std::size_t TEXT_BUFFER_SIZE = 256;
extern char text_buffer[TEXT_BUFFER_SIZE];
