#include "archive/record_adapter.h"

#include <charconv>
#include <cmath>

#include "records/record_text.h"

double value_of_text(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    double value = NAN;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end) {
        return NAN;
    }
    return value;
}

void fill_decoded_part(const block_record& record, archived_block& block) {
    block.fields.resize(record.fields.size());
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        archived_field& field = block.fields[i];
        field.raw.clear();
        field.text.assign(record.fields[i]);
        field.value = value_of_text(record.fields[i]);
    }
    block.lines.resize(record.lines.size());
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        block.lines[i].clear();
        append_utf8_from_1252(block.lines[i], record.lines[i]);
    }
}
