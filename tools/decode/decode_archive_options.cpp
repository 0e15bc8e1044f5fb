// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's rules beyond the option table: which of its queries go
// together, and what a back-fill takes.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "decode_options.h"

namespace {

bool ends_with(std::string_view text, std::string_view end) {
    // The length is compared first; with a text shorter than the ending the subtraction would wrap
    // and substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Recognises a database by its content, whatever its name. A file that cannot be opened or has
// fewer than 16 bytes is not one.
bool is_sqlite_file(std::string_view path) {
    std::FILE* file = std::fopen(std::string(path).c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char header[16] = {};
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    // The text has 15 characters; the sixteenth byte compared is its terminating zero, which is
    // part of the SQLite header.
    return read && std::memcmp(header, "SQLite format 3", 16) == 0;
}

// The trend's picture and columns; the archive's queries are one at a time.
bool check_query(const decode_options& o, std::string& error) {
    // Each query given counts 1, so --trend with --passes makes 2 and is refused. The caller has
    // already made sure that there is at least one.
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

// Tells an archive from another argument by its URL scheme, its file ending or its content. The
// names are tested before the file is opened, so a database ending in .sqlite is recognised even
// before it exists.
bool looks_like_archive(std::string_view argument) {
    return argument.rfind("postgresql://", 0) == 0 || argument.rfind("postgres://", 0) == 0 ||
           ends_with(argument, ".sqlite") || ends_with(argument, ".sqlite3") ||
           ends_with(argument, ".db") || is_sqlite_file(argument);
}

// Each stage settles one way of using the archive and returns, so the later ones may assume the
// earlier did not apply: no --archive, then the limits of --serve, a query, live or collected
// reception, serving alone, and last the back-fill. The first conflict found is the one reported,
// and error is left alone on success.
bool check_archive_options(const decode_options& o, std::string& error) {
    const bool query = o.archive_query();
    if (!o.archive) {
        if (query || !o.from.empty() || !o.to.empty() || o.columns) {
            error = "--trend, --passes, --export, --from, --to and --columns go with --archive";
            return false;
        }
        return true;
    }
    if (o.serve) {
        if (query || !o.input_files.empty()) {
            error =
                "--serve serves the archive as it is: no FILE, --trend, --passes or --export "
                "with it (back-fill first)";
            return false;
        }
        if (!o.from.empty() || !o.to.empty()) {
            error = "--from and --to go with --trend, --passes or --export";
            return false;
        }
        // With reception going on, -o and --publish have blocks to take, so they are refused only
        // when --serve runs alone.
        if (!o.live() && !o.collect() && (!o.output_file.empty() || o.publish())) {
            error =
                "--serve without --live or --collect writes nothing: -o and --publish do not "
                "go with it";
            return false;
        }
    }
    if (query) {
        return check_query(o, error);
    }
    // A query has returned by now, so a time span here has nothing to limit.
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
    // Serving alone needs no files, so it has to leave before the test for an empty list below.
    if (o.serve) {
        return true;
    }
    if (o.input_files.empty()) {
        error =
            "--archive needs log FILEs to back-fill, --live, --collect, --trend, --passes "
            "or --export";
        return false;
    }
    // The back-fill opens its inputs by name, and a lone dash would be taken for a file called
    // that.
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
