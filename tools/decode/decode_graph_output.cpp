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

bool put(const std::string& text, std::FILE* out, std::FILE* err) {
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        report(err, std::string("cannot write the output: ") + std::strerror(errno));
        return false;
    }
    return true;
}

void add_number(std::string& line, const char* key, long long value) {
    line += ", \"";
    line += key;
    line += "\": " + std::to_string(value);
}

// From the samples and the channel's row, whatever the picture's size.
graph_limits plotted_limits() {
    if (graph.selected_row >= WOD_CHANNEL_COUNT) {
        return {};
    }
    return compute_limits(wod_channels[graph.selected_row], graph.auto_scale != 0, graph.raw_min,
                          graph.raw_max);
}

std::string graph_line(const graph_table& table) {
    std::string line = "{\"graph\": ";
    append_json_string(line, table.name);
    line += ", \"unit\": ";
    append_json_string(line, table.unit);
    line += table.has_time ? ", \"mode\": \"housekeeping\"" : ", \"mode\": \"wod\"";
    line += graph.auto_scale == 1 ? ", \"auto_scale\": true" : ", \"auto_scale\": false";
    const graph_limits limits = plotted_limits();
    line += ", \"y_low\": " + value_text(limits.y_low);
    line += ", \"y_high\": " + value_text(limits.y_high);
    add_number(line, "start_orbit", graph.start_orbit);
    add_number(line, "start_ma", graph.start_ma);
    add_number(line, "end_orbit", graph.end_orbit);
    add_number(line, "end_ma", graph.end_ma);
    add_number(line, "samples", static_cast<long long>(table.points.size()));
    return line + "}\n";
}

std::string sample_line(const graph_table& table, const graph_point& p) {
    std::string line = "{";
    if (table.has_time) {
        line += "\"time\": \"" + utc_text(p.time) + "\", ";
    }
    line += "\"orbit\": " + std::to_string(p.orbit);
    add_number(line, "ma", p.ma);
    add_number(line, "raw", p.raw);
    return line + ", \"value\": " + value_text(p.value) + "}\n";
}

}  // namespace

std::string printed_entry(const std::string& entry) {
    std::string out;
    for (const char c : entry) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
            byte == 0x90 || byte == 0x9D) {
            constexpr char digits[] = "0123456789ABCDEF";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            append_utf8_from_1252(out, std::string_view(&c, 1));
        }
    }
    return out;
}

bool write_entries(const std::vector<std::string>& entries, std::FILE* out, std::FILE* err) {
    std::string text;
    for (const std::string& entry : entries) {
        text += printed_entry(entry) + "\n";
    }
    return put(text, out, err);
}

bool write_samples(output_format format, std::FILE* out, std::FILE* err) {
    const graph_table table = plotted_table();
    if (format == output_format::csv) {
        return put(graph_csv(table), out, err);
    }
    std::string text = graph_line(table);
    for (const graph_point& p : table.points) {
        text += sample_line(table, p);
    }
    return put(text, out, err);
}
