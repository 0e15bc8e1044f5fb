// The archive's options: --archive [DB] and the trend, passes and export
// queries. Kept beside the option table so that the table stays one list.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "decode_options.h"

namespace {

struct archive_option {
    const char* name;
    bool takes_value;
};

constexpr archive_option archive_options[] = {
    {"--archive", false}, {"--trend", true},  {"--from", true},    {"--to", true},
    {"--passes", false},  {"--export", true}, {"--columns", true},
};

bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool is_sqlite_file(std::string_view path) {
    std::FILE* file = std::fopen(std::string(path).c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char header[16] = {};
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    return read && std::memcmp(header, "SQLite format 3", 16) == 0;
}

bool needs_value(std::string_view name, std::string_view value, std::string& error) {
    if (value.empty()) {
        error = std::string(name) + " needs a value";
        return false;
    }
    return true;
}

// The trend's picture and columns; the archive's queries are one at a time.
bool check_query(const decode_options& o, std::string& error) {
    const int queries =
        (o.trend.empty() ? 0 : 1) + (o.passes ? 1 : 0) + (o.export_file.empty() ? 0 : 1);
    if (queries > 1) {
        error = "give one of --trend, --passes and --export at a time";
    } else if (!o.input_files.empty() || o.live() || o.collect() || o.publish()) {
        error =
            "--trend, --passes and --export read the archive, without FILE, --live, "
            "--collect or --publish";
    } else if (o.trend.empty() && (!o.png_file.empty() || o.picture_options || o.columns)) {
        error = "--png, --size and --columns go with --trend CHANNEL";
    } else if (!o.png_file.empty() && !o.output_file.empty()) {
        error = "--png writes the picture; -o goes with the samples";
    } else if (!o.export_file.empty() && !o.output_file.empty()) {
        error = "--export writes OUT.DAT; -o has nothing to write";
    } else {
        return true;
    }
    return false;
}

}  // namespace

bool archive_option_takes_value(std::string_view name, bool& takes_value) {
    for (const archive_option& row : archive_options) {
        if (name == row.name) {
            takes_value = row.takes_value;
            return true;
        }
    }
    return false;
}

bool set_archive_option(decode_options& o, std::string_view name, std::string_view value,
                        std::string& error) {
    if (name == "--archive") {
        o.archive = true;
        if (!value.empty()) {
            o.archive_db = value;
        }
        return true;
    }
    if (name == "--passes") {
        o.passes = true;
        return true;
    }
    if (!needs_value(name, value, error)) {
        return false;
    }
    if (name == "--trend") {
        o.trend = value;
    } else if (name == "--from") {
        o.from = value;
    } else if (name == "--to") {
        o.to = value;
    } else if (name == "--export") {
        o.export_file = value;
    } else if (name == "--columns") {
        unsigned columns = 0;
        for (const char c : value) {
            if (c < '0' || c > '9' || columns > 100000) {
                error = "--columns must be a number of columns, not \"" + std::string(value) + "\"";
                return false;
            }
            columns = columns * 10 + static_cast<unsigned>(c - '0');
        }
        if (columns == 0 || columns > 100000) {
            error = "--columns must be from 1 to 100000, not \"" + std::string(value) + "\"";
            return false;
        }
        o.columns = columns;
    }
    return true;
}

bool looks_like_archive(std::string_view argument) {
    return argument.rfind("postgresql://", 0) == 0 || argument.rfind("postgres://", 0) == 0 ||
           ends_with(argument, ".sqlite") || ends_with(argument, ".sqlite3") ||
           ends_with(argument, ".db") || is_sqlite_file(argument);
}

bool check_archive_options(const decode_options& o, std::string& error) {
    const bool query = o.archive_query();
    if (!o.archive) {
        if (query || !o.from.empty() || !o.to.empty() || o.columns) {
            error = "--trend, --passes, --export, --from, --to and --columns go with --archive";
            return false;
        }
        return true;
    }
    if (query) {
        return check_query(o, error);
    }
    if (!o.from.empty() || !o.to.empty()) {
        error = "--from and --to go with --trend, --passes or --export";
        return false;
    }
    if (o.filters_given || o.events || o.graphs() || !o.png_file.empty() || o.picture_options) {
        error =
            "the archive keeps every block as logged: --types, --good-only, --events and "
            "the graph options do not go with it";
        return false;
    }
    if (o.live() || o.collect()) {
        if (!o.input_files.empty()) {
            error = "--archive with --live or --collect takes no FILE";
            return false;
        }
        return true;
    }
    if (o.input_files.empty()) {
        error =
            "--archive needs log FILEs to back-fill, --live, --collect, --trend, --passes "
            "or --export";
        return false;
    }
    for (const std::string& file : o.input_files) {
        if (file == "-") {
            error = "--archive back-fills log files, not standard input";
            return false;
        }
    }
    if (!o.output_file.empty() || o.publish()) {
        error = "a back-fill writes only the archive: -o and --publish do not go with it";
        return false;
    }
    return true;
}
