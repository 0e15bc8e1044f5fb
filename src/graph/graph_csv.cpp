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

std::string graph_csv(const graph_table& table) {
    std::string csv = table.has_time ? "Time (UTC),Orbit,MA,Raw," : "Orbit,MA,Raw,";
    // Nothing plotted: a heading alone, with the value column unnamed.
    csv += table.name.empty() ? "Value\n" : csv_field(table.name + " (" + table.unit + ")") + "\n";
    for (const graph_point& p : table.points) {
        if (table.has_time) {
            csv += utc_text(p.time) + ",";
        }
        csv += std::to_string(p.orbit) + "," + std::to_string(p.ma) + "," + std::to_string(p.raw) +
               "," + value_text(p.value) + "\n";
    }
    return csv;
}
