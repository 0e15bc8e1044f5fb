// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream_floor.h"

#include <cstdlib>

// Captures a writer's output in memory and compares two such captures, reporting the first
// differing byte.
std::string output_of(const std::function<void(std::FILE*)>& write) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&data, &size);
    write(out);
    // Closing flushes the stream and settles data and size, so they are read only afterwards; the
    // buffer is then ours to free.
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

bool same_output(const std::string& tool, const std::string& floor, const std::string& what) {
    if (tool == floor && !tool.empty()) {
        return true;
    }
    std::size_t at = 0;
    while (at < tool.size() && at < floor.size() && tool[at] == floor[at]) {
        ++at;
    }
    // Shows up to 80 bytes before the difference: at byte 200 the excerpt starts at 120.
    const std::size_t from = at < 80 ? 0 : at - 80;
    std::fprintf(stderr,
                 "the floor writes other %s than zanvik-decode, at byte %zu:\n"
                 "tool:  %s\nfloor: %s\n",
                 what.c_str(), at, tool.substr(from, 160).c_str(), floor.substr(from, 160).c_str());
    return false;
}
