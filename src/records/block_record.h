// One routed block as the outside world reads it: the texts the control
// panel and the Status, Navigation, Power, Temperature and message windows
// show for it. The decode tool writes it as CSV or JSON Lines; the publisher
// sends the same JSON to a broker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The texts are read in place: each view shows a control's own text, so a
// record is valid until the next block is routed (or a window changes) and
// is written at once.
struct block_record {
    std::uint64_t number = 0;  // the block's number in the file, or its arrival count live
    std::string_view type;     // the control panel's "Block" field
    std::string_view crc;      // the control panel's "CRC" field
    bool housekeeping = false;
    // Housekeeping blocks: every value field of the four windows, in the
    // order of the field table. Other blocks: empty.
    std::vector<std::string_view> fields;
    // Other blocks: the message window's eight lines. Housekeeping: empty.
    std::vector<std::string_view> lines;
};

// `{"block": N, "type": T, "crc": C, "fields": {...}, "lines": [...]}`,
// without a line end.
void append_json_record(std::string& out, const block_record& record);
// The "fields" object of one housekeeping window, `{"128": "...", ...}`;
// window_index counts in the order of housekeeping_windows().
void append_json_window(std::string& out, const block_record& record, std::size_t window_index);
