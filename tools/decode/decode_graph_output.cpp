// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_graph_output.h"

#include <cerrno>
#include <cstring>

#include "decode_report.h"
#include "graph/graph_csv.h"
#include "graph/graph_scale.h"
#include "graph/graph_state.h"
#include "graph/graph_table.h"
#include "records/record_text.h"

namespace {

// Turns the graph state into output text: plotted samples as CSV or JSON Lines, and list entries
// as escaped lines. A graph_output gathers text in its buffer and passes it to the stream once
// 65536 bytes are there. Its heading has to come before the first sample, which is formatted by
// the heading kept then, and finish has to come last, since it writes the remainder and tells
// whether the run succeeded.
constexpr std::size_t FLUSH_AT = 1 << 16;

// Begins with a comma, so it can only follow a member already written; the key goes in unescaped.
void add_number(std::string& line, const char* key, std::uint32_t value) {
    line += ", \"";
    line += key;
    line += "\": ";
    append_number(line, value);
}

// From the samples and the channel's row, whatever the picture's size.
graph_limits plotted_limits() {
    // A selected row outside the channel table must not index it; such a graph gets
    // value-initialised limits.
    if (graph.selected_row >= WOD_CHANNEL_COUNT) {
        return {};
    }
    return compute_limits(wod_channels[graph.selected_row], graph.auto_scale != 0, graph.raw_min,
                          graph.raw_max);
}

}  // namespace

// Reads the scale, limits and time range from the graph state, so extraction must have filled that
// state before this line is built.
std::string jsonl_graph_line(const graph_table& heading, std::size_t samples) {
    std::string line = "{\"graph\": ";
    append_json_string(line, heading.name);
    line += ", \"unit\": ";
    append_json_string(line, heading.unit);
    line += heading.has_time ? ", \"mode\": \"housekeeping\"" : ", \"mode\": \"wod\"";
    line += graph.auto_scale == 1 ? ", \"auto_scale\": true" : ", \"auto_scale\": false";
    const graph_limits limits = plotted_limits();
    line += ", \"y_low\": " + value_text(limits.y_low);
    line += ", \"y_high\": " + value_text(limits.y_high);
    add_number(line, "start_orbit", graph.start_orbit);
    add_number(line, "start_ma", graph.start_ma);
    add_number(line, "end_orbit", graph.end_orbit);
    add_number(line, "end_ma", graph.end_ma);
    line += ", \"samples\": " + std::to_string(samples);
    return line + "}\n";
}

void append_jsonl_sample(std::string& out, const graph_point& p, bool has_time) {
    out += '{';
    if (has_time) {
        out += "\"time\": \"";
        out += utc_text(p.time);
        out += "\", ";
    }
    out += "\"orbit\": ";
    append_number(out, p.orbit);
    add_number(out, "ma", p.ma);
    add_number(out, "raw", p.raw);
    out += ", \"value\": ";
    append_value_text(out, p.value);
    out += "}\n";
}

// The sample count reaches only the JSON line; CSV ignores it, which lets a caller pass 0 before
// the count is known.
void graph_output::heading(std::size_t samples) {
    heading_ = plotted_heading();
    append(format_ == output_format::csv ? graph_csv_heading(heading_)
                                         : jsonl_graph_line(heading_, samples));
}

void graph_output::sample(const graph_sample& s, const graph_sample& first) {
    const graph_point p = plotted_point(s, first);
    if (format_ == output_format::csv) {
        append_csv_row(buffer_, p, heading_.has_time);
    } else {
        append_jsonl_sample(buffer_, p, heading_.has_time);
    }
    flush_when_full();
}

// With no samples kept, the heading is still written and the loop never calls front() on an empty
// list.
void graph_output::kept_samples() {
    heading(graph.samples.size());
    for (const graph_sample& s : graph.samples) {
        sample(s, graph.samples.front());
    }
}

void graph_output::append(const std::string& text) {
    buffer_ += text;
    flush_when_full();
}

void graph_output::flush_when_full() {
    if (buffer_.size() < FLUSH_AT) {
        return;
    }
    if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
        write_failed();
    }
    // Cleared even after a failure, so that dropped output does not pile up in memory.
    buffer_.clear();
}

// A reader that went away took what it wanted: no message, and no failure.
void graph_output::write_failed() {
    // errno is read straight after the failed write, before another library call can change it.
    failed_ = true;
    reader_gone_ = reader_went_away(errno);
    if (!reader_gone_) {
        report(err_, std::string("cannot write the output: ") + std::strerror(errno));
    }
}

bool graph_output::finish() {
    // The flush matters: fwrite may have only filled the stdio buffer, and a full disk then shows
    // up here.
    if (!failed_ && (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size() ||
                     std::fflush(out_) != 0)) {
        write_failed();
    }
    buffer_.clear();
    return !failed_ || reader_gone_;
}

namespace {

// One hexadecimal digit per half byte: 0x1F gives 1 and 15, written as \x1F.
void append_escaped(std::string& out, unsigned char byte) {
    constexpr char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

}  // namespace

std::string printed_entry(const std::string& entry) {
    std::string out;
    for (const char c : entry) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
            byte == 0x90 || byte == 0x9D) {
            append_escaped(out, byte);
        } else if (c == '\\') {
            // Doubled so that an entry holding the four characters \x0A prints differently from
            // one holding the byte 0x0A.
            out += "\\\\";
        } else {
            append_utf8_from_1252(out, std::string_view(&c, 1));
        }
    }
    return out;
}

std::string printed_name(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // A last byte has 0 as its successor, which is outside 0x80 to 0x9F, so a trailing 0xC2 is
        // copied as it is.
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (byte < 0x20 || byte == 0x7F) {
            append_escaped(out, byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // U+0080 to U+009F, the C1 controls, in UTF-8.
            append_escaped(out, byte);
            append_escaped(out, next);
            // Both bytes are written by now: C2 85 has become \xC2\x85, and the second must not be
            // visited again.
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

bool write_entries(const std::vector<std::string>& entries, std::FILE* out, std::FILE* err) {
    std::string text;
    for (const std::string& entry : entries) {
        text += printed_entry(entry) + "\n";
    }
    // An empty list passes: zero bytes written equals the size of zero.
    if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0) {
        return true;
    }
    if (reader_went_away(errno)) {
        return true;
    }
    report(err, std::string("cannot write the output: ") + std::strerror(errno));
    return false;
}
