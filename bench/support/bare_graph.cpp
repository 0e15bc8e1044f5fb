// SPDX-License-Identifier: GPL-3.0-or-later
#include "bare_graph.h"

#include <cstdint>
#include <string>

#include "graph/graph_csv.h"
#include "graph/graph_scale.h"
#include "graph/graph_table.h"
#include "graph/wod_channels.h"
#include "platform/file_view.h"
#include "records/record_text.h"

namespace {

// Writes one channel's housekeeping samples from a log file as CSV or JSON Lines rows. scan walks
// the file in 512-byte blocks, unpacks the Q blocks and passes on samples with rising times; the
// callback in bare_graph_rows appends a row for each to a string that is flushed as it fills. The
// JSON heading needs the row count, the extremes and both ends before any row, so jsonl_heading
// first runs a full scan of its own. Both passes share one filter, which keeps that count equal to
// the rows that follow.
constexpr std::size_t FLUSH_AT = 1 << 16;
constexpr std::size_t READ_BUFFER_SIZE = 1 << 16;
constexpr std::size_t RELEASE_EVERY = 8192;  // blocks

struct hk_sample {
    std::uint32_t time;
    std::uint16_t orbit, ma, raw;
};

hk_sample sample_of(const unsigned char* b, unsigned channel) {
    // The day is a little-endian 16-bit count from 1 January 1978, and 252460800 is that date in
    // Unix seconds. Day 1 at 00:00:10 gives 86400 + 10 + 252460800 = 252547210.
    const std::uint32_t day = b[492] | (b[493] << 8);
    const std::uint32_t time = day * 86400u + b[491] * 3600u + b[490] * 60u + b[489] + 252460800u;
    return {time, static_cast<std::uint16_t>(b[486] | (b[487] << 8)), b[485], b[384 + channel]};
}

// Every housekeeping sample later than the one before, handed to `use`.
// The file is read as the tool reads it: through a view of it in memory
// (what it has passed given back every 4 MiB), else with stdio.
template <typename Use>
bool scan(const std::string& path, unsigned channel, Use use) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    std::setvbuf(in, nullptr, _IOFBF, READ_BUFFER_SIZE);  // stdio's cheapest: few, large reads
    bool any = false;
    std::uint32_t last = 0;
    const auto take = [&](const unsigned char* block) {
        // The whole byte is compared, so a Q with its top bit set (0xD1) is skipped too.
        if (block[0] != 'Q') {
            return;
        }
        const hk_sample s = sample_of(block, channel);
        // The difference is taken unsigned and read as signed: after 100, a time of 100 gives 0
        // and 99 gives -1, and both are dropped. Without `any`, a first time of 2^31 or more would
        // look earlier than the initial 0.
        if (any && static_cast<std::int32_t>(s.time - last) <= 0) {
            return;
        }
        any = true;
        last = s.time;
        use(s);
    };
    file_view view(in);
    if (view.mapped()) {
        for (std::size_t i = 0; i < view.block_count(); ++i) {
            if (i % RELEASE_EVERY == 0) {
                view.release_before(i);
            }
            take(view.block(i));
        }
    } else {
        unsigned char block[512];
        // A short read ends the loop, so an incomplete block at the end is left out.
        while (std::fread(block, 1, sizeof block, in) == sizeof block) {
            take(block);
        }
    }
    std::fclose(in);
    return true;
}

void number_field(std::string& out, const char* key, std::uint32_t value) {
    out += ", \"";
    out += key;
    out += "\": ";
    append_number(out, value);
}

std::string jsonl_heading(const wod_channel& row, bool auto_scale, const std::string& path,
                          unsigned channel) {
    std::size_t count = 0;
    // Raw values come from one byte, so starting at 255 and 0 lets the first sample set both. With
    // no samples low stays above high and the orbits stay 0.
    std::uint16_t low = 255, high = 0;
    hk_sample first{}, last{};
    scan(path, channel, [&](const hk_sample& s) {
        first = count++ == 0 ? s : first;
        last = s;
        low = s.raw < low ? s.raw : low;
        high = s.raw > high ? s.raw : high;
    });
    const graph_limits limits = compute_limits(row, auto_scale, low, high);
    std::string line = "{\"graph\": ";
    append_json_string(line, row.name);
    line += ", \"unit\": ";
    append_json_string(line, row.unit);
    line += ", \"mode\": \"housekeeping\"";
    line += auto_scale ? ", \"auto_scale\": true" : ", \"auto_scale\": false";
    line += ", \"y_low\": " + value_text(limits.y_low);
    line += ", \"y_high\": " + value_text(limits.y_high);
    number_field(line, "start_orbit", first.orbit);
    number_field(line, "start_ma", first.ma);
    number_field(line, "end_orbit", last.orbit);
    number_field(line, "end_ma", last.ma);
    number_field(line, "samples", static_cast<std::uint32_t>(count));
    return line + "}\n";
}

void append_jsonl_row(std::string& out, const graph_point& p) {
    out += "{\"time\": \"";
    out += utc_text(p.time);
    out += "\", \"orbit\": ";
    append_number(out, p.orbit);
    number_field(out, "ma", p.ma);
    number_field(out, "raw", p.raw);
    out += ", \"value\": ";
    append_value_text(out, p.value);
    out += "}\n";
}

}  // namespace

bool bare_graph_rows(const std::string& path, unsigned row_index, bool auto_scale,
                     output_format format, std::FILE* out) {
    const wod_channel& row = wod_channels[row_index];
    std::string buffer;
    if (format == output_format::csv) {
        graph_table heading;
        heading.name = row.name;
        heading.unit = row.unit;
        heading.has_time = true;
        buffer = graph_csv_heading(heading);
    } else {
        buffer = jsonl_heading(row, auto_scale, path, row.channel);
    }
    const bool read = scan(path, row.channel, [&](const hk_sample& s) {
        graph_point p;
        p.time = static_cast<std::int32_t>(s.time);
        p.orbit = s.orbit;
        p.ma = s.ma;
        p.raw = s.raw;
        p.value = row.convert(static_cast<std::int16_t>(s.raw));
        if (format == output_format::csv) {
            append_csv_row(buffer, p, true);
        } else {
            append_jsonl_row(buffer, p);
        }
        // Tested after a whole row is added, so each write ends at a row's end and the buffer
        // passes 64 KiB by less than one row.
        if (buffer.size() >= FLUSH_AT) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    });
    // Sends what is left below the threshold; for an input with no samples this is the heading
    // alone.
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::fflush(out);
    return read;
}
