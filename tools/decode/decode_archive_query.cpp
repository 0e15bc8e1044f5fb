// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's queries from the command line: --trend (every sample, or
// with --columns N each column's minimum and maximum, or with --png the
// Trend window's picture), --passes and --export.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "archive/archive_passes.h"
#include "archive/archive_store.h"
#include "archive/archive_time.h"
#include "archive/archive_trouble.h"
#include "archive/trend_csv.h"
#include "archive/trend_query.h"
#include "decode_archive.h"
#include "decode_archive_picture.h"
#include "decode_report.h"
#include "records/record_text.h"

namespace {

struct query_span {
    std::int64_t from_ms = 0, to_ms = 0;
    std::optional<std::int64_t> station;
};

// A query of an archive that is not there would make an empty one.
bool archive_exists(const std::string& location) {
    struct stat info {};
    return is_postgres_url(location) || ::stat(location.c_str(), &info) == 0;
}

// Writable when it may be (an old schema is brought up to date), else read.
std::unique_ptr<archive_store> open_for_query(const std::string& location) {
    try {
        return archive_store::open(location, true);
    } catch (const sql_error& e) {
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
    if (!o.station.empty()) {
        span.station = find_station(store, o.station);
        if (!span.station) {
            error = "the archive has no station " + o.station;
            return false;
        }
    }
    const std::int64_t now = archive_now_ms();
    std::int64_t first = 0, last = -1;
    const bool any = archive_time_range(store, span.station, !o.trend.empty(), first, last);
    span.from_ms = first;
    span.to_ms = last + 1;
    for (const auto& [text, into, name] :
         {std::tuple{o.from, &span.from_ms, "--from"}, std::tuple{o.to, &span.to_ms, "--to"}}) {
        if (text.empty()) {
            continue;
        }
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
    if (!any && o.from.empty() && o.to.empty()) {
        error = std::string(o.trend.empty() ? "the archive holds no blocks"
                                            : "the archive holds no housekeeping blocks") +
                (o.station.empty() ? std::string() : " of station " + o.station);
        return false;
    }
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

void write_samples(archive_store& store, const trend_request& request, output_format format,
                   std::FILE* out) {
    write_trend_samples(store, request, format == output_format::jsonl,
                        [out](const std::string& line) { std::fputs(line.c_str(), out); });
}

void write_columns(const std::vector<trend_column>& columns, output_format format, std::FILE* out) {
    if (format == output_format::csv) {
        std::fputs("Start (UTC),End (UTC),Samples,Minimum,Maximum\n", out);
    }
    for (const trend_column& c : columns) {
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
    list_passes(store, span.from_ms, span.to_ms, span.station, [&](const archive_pass& p) {
        if (o.format == output_format::csv) {
            std::fprintf(out, "%s,%s,%s,%llu,%llu\n", csv_text(p.station).c_str(),
                         format_archive_time(p.start_ms).c_str(),
                         format_archive_time(p.end_ms).c_str(),
                         static_cast<unsigned long long>(p.blocks),
                         static_cast<unsigned long long>(p.failed));
        } else {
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

// Written beside the target and renamed over it, so that a failed export
// leaves no half log behind.
int run_export(archive_store& store, const decode_options& o, const query_span& span,
               std::FILE* out, std::FILE* err) {
    const std::string partial = o.export_file + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        report(err, "cannot write " + o.export_file + ": " + std::strerror(errno));
        return 1;
    }
    bool written = true;
    const std::uint64_t count = export_blocks(
        store, span.from_ms, span.to_ms, span.station, [&](const std::vector<std::uint8_t>& bytes) {
            written = written && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        });
    written = std::fflush(file) == 0 && written;
    const int write_error = errno;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(partial.c_str(), o.export_file.c_str()) != 0) {
        report(err, "cannot write " + o.export_file + ": " +
                        std::strerror(written ? errno : write_error));
        std::remove(partial.c_str());
        return 1;
    }
    std::fprintf(out, "%s: %llu blocks\n", o.export_file.c_str(),
                 static_cast<unsigned long long>(count));
    return 0;
}

}  // namespace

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
        return run_export(*store, options, span, out, err);
    } catch (const sql_error& e) {
        report(err, archive_trouble_message(location, e));
        return 1;
    }
}
