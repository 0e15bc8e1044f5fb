// SPDX-License-Identifier: GPL-3.0-or-later
// Text blocks: eight fixed-width lines, the first one after the type letter.
#include "sim/text_block.h"

sim_block make_text_block(char type, const text_lines& lines) {
    sim_block block;
    block.fill(' ');
    for (std::size_t i = 0; i < TEXT_LINES; ++i) {
        const std::size_t start = i * TEXT_LINE_LENGTH + (i == 0 ? 1 : 0);
        const std::size_t room = TEXT_LINE_LENGTH * (i + 1) - start;
        put_text(block, start, std::string_view(lines[i]).substr(0, room));
    }
    block[0] = static_cast<std::uint8_t>(type);
    return block;
}

std::string text_line(const sim_block& block, std::size_t i) {
    std::string line;
    // An index of 8 or more gives an empty string instead of a read beyond the last row.
    for (std::size_t k = 0; k < TEXT_LINE_LENGTH && i < TEXT_LINES; ++k) {
        const std::uint8_t c = block[i * TEXT_LINE_LENGTH + k];
        if (c == 0) {
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    return line;
}
