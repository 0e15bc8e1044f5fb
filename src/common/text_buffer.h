// The shared 256-byte text buffer: numbers and texts are formatted into it
// before they are set in a control; it also carries the initial name or pattern
// into the file selection dialog and the chosen path back out, and the chosen
// select-graph entry to the extraction.
#pragma once

#include <cstddef>

constexpr std::size_t TEXT_BUFFER_SIZE = 256;
extern char text_buffer[TEXT_BUFFER_SIZE];
