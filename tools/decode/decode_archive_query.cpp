// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's queries from the command line: --trend (every sample, or
// with --columns N each column's minimum and maximum, or with --png the
// Trend window's picture), --passes and --export.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "archive/archive_passes.h"
#include "archive/archive_store.h"
#include "archive/archive_time.h"
#include "archive/archive_trouble.h"
#include "archive/trend_csv.h"
#include "archive/trend_query.h"
#include "decode_archive.h"
#include "decode_archive_picture.h"
#include "decode_report.h"
#include "platform/whole_file.h"
#include "records/record_text.h"

namespace {

// The time a query covers, in milliseconds, with to_ms just after the last one included. Without a
// station it covers all of them.
struct query_span {
    std::int64_t from_ms = 0, to_ms = 0;
    std::optional<std::int64_t> station;
};

// A query of an archive that is not there would make an empty one.
bool archive_exists(const std::string& location) {
    struct stat info {};
    // A server's URL is taken as existing without asking; whether it answers shows when it is
    // opened. Any other location must be a path that stat finds.
    return is_postgres_url(location) || ::stat(location.c_str(), &info) == 0;
}

// Writable when it may be (an old schema is brought up to date), else read.
std::unique_ptr<archive_store> open_for_query(const std::string& location) {
    try {
        return archive_store::open(location, true);
    } catch (const sql_error& e) {
        // Only a read-only or busy database is worth a second try without writing. Other errors go
        // on to archive_query(), as does a failure of the second open, which lies outside the try
        // block.
        if (e.kind() != sql_trouble::read_only && e.kind() != sql_trouble::busy) {
            throw;
        }
    }
    return archive_store::open(location, false);
}

std::string value_text(double value) {
    return trend_value_text(value);
}

// --from and --to; the archive's whole time without them.
bool find_span(archive_store& store, const decode_options& o, query_span& span,
               std::string& error) {
    // An unknown station is an error rather than an empty result, so a mistyped name is noticed.
    if (!o.station.empty()) {
        span.station = find_station(store, o.station);
        if (!span.station) {
            error = "the archive has no station " + o.station;
            return false;
        }
    }
    const std::int64_t now = archive_now_ms();
    // These values stand for an empty range: if they stay as they are, the span becomes 0 to 0,
    // which holds nothing.
    std::int64_t first = 0, last = -1;
    // For a trend the range is asked of the housekeeping blocks alone, so the default span does
    // not stretch over times without samples.
    const bool any = archive_time_range(store, span.station, !o.trend.empty(), first, last);
    span.from_ms = first;
    // The end is exclusive: with the last block at 5000 ms the span ends at 5001, and that block
    // is still in it.
    span.to_ms = last + 1;
    // Each option given replaces its own end of the span, so --from alone keeps the archive's last
    // time as the end.
    for (const auto& [text, into, name] :
         {std::tuple{o.from, &span.from_ms, "--from"}, std::tuple{o.to, &span.to_ms, "--to"}}) {
        if (text.empty()) {
            continue;
        }
        // Both ends are reckoned from the same now: --from -30d with --to -1d spans exactly 29
        // days.
        const std::optional<std::int64_t> parsed = parse_archive_time(text, now);
        if (!parsed) {
            error = std::string(name) +
                    " must be an ISO 8601 UTC time (2026-03-01T12:00Z) or a "
                    "span back from now (-30d), not \"" +
                    text + "\"";
            return false;
        }
        *into = *parsed;
    }
    // Having nothing stored is an error only when the span had to come from the archive. With both
    // ends given, the query may run and find nothing.
    if (!any && o.from.empty() && o.to.empty()) {
        error = std::string(o.trend.empty() ? "the archive holds no blocks"
                                            : "the archive holds no housekeeping blocks") +
                (o.station.empty() ? std::string() : " of station " + o.station);
        return false;
    }
    // Equal ends are refused too, since the end is exclusive and the span would be empty.
    if (span.to_ms <= span.from_ms) {
        error = "--to must be later than --from";
        return false;
    }
    return true;
}

std::string json_text(const std::string& text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

std::string csv_text(const std::string& text) {
    std::string out;
    append_csv_field(out, text);
    return out;
}

// Each line goes to out as it is handed over, so no list of samples is built up here. Every format
// but JSON Lines takes the other form.
void write_samples(archive_store& store, const trend_request& request, output_format format,
                   std::FILE* out) {
    write_trend_samples(store, request, format == output_format::jsonl,
                        [out](const std::string& line) { std::fputs(line.c_str(), out); });
}

// Writes a heading for CSV only; any other format gives one JSON object a line.
void write_columns(const std::vector<trend_column>& columns, output_format format, std::FILE* out) {
    if (format == output_format::csv) {
        std::fputs("Start (UTC),End (UTC),Samples,Minimum,Maximum\n", out);
    }
    for (const trend_column& c : columns) {
        // A column without samples is still written, so the rows stay evenly spread over the span.
        // Its minimum and maximum are empty in CSV and null in JSON, not a zero that could be
        // taken for a reading.
        const bool gap = c.samples == 0;
        const std::string low = gap ? "" : value_text(c.low);
        const std::string high = gap ? "" : value_text(c.high);
        if (format == output_format::csv) {
            std::fprintf(out, "%s,%s,%lld,%s,%s\n", format_archive_time(c.start_ms).c_str(),
                         format_archive_time(c.end_ms).c_str(), static_cast<long long>(c.samples),
                         low.c_str(), high.c_str());
        } else {
            std::fprintf(out,
                         "{\"start\": \"%s\", \"end\": \"%s\", \"samples\": %lld, \"min\": %s, "
                         "\"max\": %s}\n",
                         format_archive_time(c.start_ms).c_str(),
                         format_archive_time(c.end_ms).c_str(), static_cast<long long>(c.samples),
                         gap ? "null" : low.c_str(), gap ? "null" : high.c_str());
        }
    }
}

// Finds the series by name, then gives the request its span and station, and writes a picture,
// columns or samples. The picture is tested first, so with --png nothing goes to out. An unknown
// name or a failed picture returns 1.
int run_trend(archive_store& store, const decode_options& o, const query_span& span, std::FILE* out,
              std::FILE* err) {
    trend_request request;
    if (!resolve_trend_series(store, o.trend, request)) {
        report(err, "no channel or field " + o.trend +
                        " (a graph channel such as \"Temp - Pan 1\", or a CSV column name such as "
                        "\"Power/Voltage/BCR in\")");
        return 1;
    }
    request.from_ms = span.from_ms;
    request.to_ms = span.to_ms;
    request.station = span.station;
    if (!o.png_file.empty()) {
        std::string error;
        if (!write_trend_picture(store, request, o, error)) {
            report(err, error);
            return 1;
        }
        return 0;
    }
    if (o.columns) {
        write_columns(trend_columns(store, request, static_cast<int>(*o.columns)), o.format, out);
    } else {
        write_samples(store, request, o.format, out);
    }
    return 0;
}

void run_passes(archive_store& store, const decode_options& o, const query_span& span,
                std::FILE* out) {
    if (o.format == output_format::csv) {
        std::fputs("Station,Start (UTC),End (UTC),Blocks,Failed\n", out);
    }
    // Each pass is written as list_passes reports it, within the call, so the lambda may hold
    // references to the locals here.
    list_passes(store, span.from_ms, span.to_ms, span.station, [&](const archive_pass& p) {
        if (o.format == output_format::csv) {
            std::fprintf(out, "%s,%s,%s,%llu,%llu\n", csv_text(p.station).c_str(),
                         format_archive_time(p.start_ms).c_str(),
                         format_archive_time(p.end_ms).c_str(),
                         static_cast<unsigned long long>(p.blocks),
                         static_cast<unsigned long long>(p.failed));
        } else {
            // The station has no quotes in this format because json_text supplies them along with
            // the escapes; the times are quoted here.
            std::fprintf(out,
                         "{\"station\": %s, \"start\": \"%s\", \"end\": \"%s\", \"blocks\": %llu, "
                         "\"failed\": %llu}\n",
                         json_text(p.station).c_str(), format_archive_time(p.start_ms).c_str(),
                         format_archive_time(p.end_ms).c_str(),
                         static_cast<unsigned long long>(p.blocks),
                         static_cast<unsigned long long>(p.failed));
        }
    });
}

// The blocks of the span into `path`, false with the reason on a write error.
bool write_exported(archive_store& store, const query_span& span, const std::string& path,
                    std::uint64_t& count, std::string& error) {
    // The path is the temporary one from run_export, so an unfinished file here is not yet the
    // user's.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    bool written = true;
    int write_error = 0;
    try {
        count = export_blocks(
            store, span.from_ms, span.to_ms, span.station,
            [&](const std::vector<std::uint8_t>& bytes) {
                // After the first failed write the rest are skipped, so write_error keeps the
                // cause and not a later error. The export itself runs on to its end, and the count
                // it returns then goes unused.
                if (written && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
                    written = false;
                    write_error = errno;
                }
            });
    } catch (...) {
        // Nothing else owns the file, so it is closed before a database error passes on.
        std::fclose(file);
        throw;
    }
    // Small writes may sit in the buffer, so a full disk can show itself only at the flush or at
    // the close.
    if (written && std::fflush(file) != 0) {
        written = false;
        write_error = errno;
    }
    // fclose stands first in the condition so that the file is closed after a failed write as
    // well; its error counts only when nothing failed before.
    if (std::fclose(file) != 0 && written) {
        written = false;
        write_error = errno;
    }
    if (!written) {
        // A failed write need not set errno; EIO then stands in, as the text for 0 would speak of
        // success.
        error = std::strerror(write_error != 0 ? write_error : EIO);
    }
    return written;
}

// Whole or not at all: a failed export leaves no half log behind, and an
// older file of that name as it was.
int run_export(archive_store& store, const decode_options& o, const query_span& span,
               std::FILE* out, std::FILE* err) {
    std::uint64_t count = 0;
    std::string error;
    std::optional<sql_error> database_error;
    const bool saved = write_whole_file(
        o.export_file,
        [&](const std::string& temporary, std::string& why) {
            // A database error is held back here and reported as a failed write, so
            // write_whole_file can end in its usual way instead of being left by an exception.
            try {
                return write_exported(store, span, temporary, count, why);
            } catch (const sql_error& e) {
                database_error = e;
                return false;
            }
        },
        error);
    // Tested before saved, which is false in this case too; otherwise a database error would be
    // told as trouble with the output file. archive_query() catches it and names the archive.
    if (database_error) {
        throw *database_error;
    }
    if (!saved) {
        report(err, "cannot write " + o.export_file + ": " + error);
        return 1;
    }
    std::fprintf(out, "%s: %llu blocks\n", o.export_file.c_str(),
                 static_cast<unsigned long long>(count));
    return 0;
}

}  // namespace

// Checks that the archive exists, opens it, settles the span and runs the one query given. Returns
// 0, or 1 after reporting the reason; database errors from all these steps end in the one handler
// below.
int archive_query(const decode_options& options, std::FILE* out, std::FILE* err) {
    const std::string location = archive_location_of(options);
    if (!archive_exists(location)) {
        report(err, "there is no archive at " + location);
        return 1;
    }
    try {
        const std::unique_ptr<archive_store> store = open_for_query(location);
        query_span span;
        std::string error;
        if (!find_span(*store, options, span, error)) {
            report(err, error);
            return 1;
        }
        if (!options.trend.empty()) {
            return run_trend(*store, options, span, out, err);
        }
        if (options.passes) {
            run_passes(*store, options, span, out);
            return 0;
        }
        // The export is what remains when neither --trend nor --passes was given.
        return run_export(*store, options, span, out, err);
    } catch (const sql_error& e) {
        report(err, archive_trouble_message(location, e));
        return 1;
    }
}
