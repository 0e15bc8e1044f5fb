// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_csv.h"

#include "records/record_text.h"

std::string graph_csv_heading(const graph_table& table) {
    std::string csv = table.has_time ? "Time (UTC),Orbit,MA,Raw," : "Orbit,MA,Raw,";
    // Nothing plotted: a heading alone, with the value column unnamed.
    if (table.name.empty()) {
        csv += "Value";
    } else {
        // Name and unit are joined before they are appended, so a comma or quote in either is
        // quoted as part of one field.
        append_csv_field(csv, table.name + " (" + table.unit + ")");
    }
    csv += '\n';
    return csv;
}

// has_time must be the has_time of the table that gave the heading; otherwise each row has one
// column more or fewer than the heading names.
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

// A table without points gives the heading line alone.
std::string graph_csv(const graph_table& table) {
    std::string csv = graph_csv_heading(table);
    for (const graph_point& p : table.points) {
        append_csv_row(csv, p, table.has_time);
    }
    return csv;
}
