// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_csv.h"

namespace {

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string graph_csv_heading(const graph_table& table) {
    std::string csv = table.has_time ? "Time (UTC),Orbit,MA,Raw," : "Orbit,MA,Raw,";
    // Nothing plotted: a heading alone, with the value column unnamed.
    csv += table.name.empty() ? "Value\n" : csv_field(table.name + " (" + table.unit + ")") + "\n";
    return csv;
}

void append_csv_row(std::string& csv, const graph_point& p, bool has_time) {
    if (has_time) {
        csv += utc_text(p.time);
        csv += ',';
    }
    append_number(csv, p.orbit);
    csv += ',';
    append_number(csv, p.ma);
    csv += ',';
    append_number(csv, p.raw);
    csv += ',';
    append_value_text(csv, p.value);
    csv += '\n';
}

std::string graph_csv(const graph_table& table) {
    std::string csv = graph_csv_heading(table);
    for (const graph_point& p : table.points) {
        append_csv_row(csv, p, table.has_time);
    }
    return csv;
}
