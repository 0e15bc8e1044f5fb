#include "decode_graph_output.h"

#include <cerrno>
#include <cstring>

#include "decode_report.h"
#include "graph/graph_csv.h"
#include "graph/graph_state.h"
#include "graph/graph_table.h"
#include "records/record_text.h"

namespace {

bool put(const std::string& text, std::FILE* out, std::FILE* err) {
    if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0) {
        return true;
    }
    if (reader_went_away(errno)) {
        return true;
    }
    report(err, std::string("cannot write the output: ") + std::strerror(errno));
    return false;
}

void add_number(std::string& line, const char* key, long long value) {
    line += ", \"";
    line += key;
    line += "\": " + std::to_string(value);
}

std::string graph_line(const graph_table& table) {
    std::string line = "{\"graph\": ";
    append_json_string(line, table.name);
    line += ", \"unit\": ";
    append_json_string(line, table.unit);
    line += table.has_time ? ", \"mode\": \"housekeeping\"" : ", \"mode\": \"wod\"";
    line += graph.auto_scale == 1 ? ", \"auto_scale\": true" : ", \"auto_scale\": false";
    line += ", \"y_low\": " + value_text(graph.scale.y_low);
    line += ", \"y_high\": " + value_text(graph.scale.y_high);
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

bool write_entries(const std::vector<std::string>& entries, std::FILE* out, std::FILE* err) {
    std::string text;
    for (const std::string& entry : entries) {
        text += entry + "\n";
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
