// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/api_archive.h"

#include <charconv>

#include "archive/archive_passes.h"
#include "archive/archive_series.h"
#include "archive/trend_query.h"
#include "displays/housekeeping_windows.h"
#include "records/record_text.h"
#include "serve/api_params.h"
#include "serve/station_replay.h"

namespace {

// Answers the archive's API requests: each public function checks its parameters, reads the store
// and returns a finished reply as JSON, CSV or raw block bytes. Station names become row numbers
// first, then span_param settles the time range, and only then are blocks, passes or trend columns
// read. Bad parameters are thrown as api_failure 400, and unknown stations, channels or passes as
// 404, so no half-built reply is returned. A pass has no stored key here: its id is made from
// station and start second, and find_pass turns it back into a pass.
std::int64_t station_row(archive_store& store, const std::string& name) {
    const std::optional<std::int64_t> row = find_station(store, name);
    if (!row) {
        throw api_failure(404, "no station \"" + name + "\" in the archive");
    }
    return *row;
}

// A half-open range in milliseconds: from_ms is included, to_ms is not.
struct span {
    std::int64_t from_ms, to_ms;
};

// from and to as given, else the archive's first and (just after) last
// block of the station; to must follow from, and the span is bounded.
span span_param(archive_store& store, const api_params& params, std::optional<std::int64_t> station,
                std::int64_t longest, bool housekeeping) {
    std::optional<std::int64_t> from = time_param(params, "from");
    std::optional<std::int64_t> to = time_param(params, "to");
    if (!from || !to) {
        std::int64_t first = 0, last = 0;
        if (!archive_time_range(store, station, housekeeping, first, last)) {
            // With no blocks to go by, both ends become 0, so a request without from and to gets
            // the valid range 0 to 1 and an empty result, not an error.
            first = last = 0;
        }
        if (!to) {
            // One past the last block, since the end is exclusive.
            to = last + 1;
        }
        if (!from) {
            // Needs the end settled first. A missing start is at most `longest` before the end, so
            // the defaults alone cannot exceed the limit; a given start with a missing end still
            // can.
            from = std::max(first, *to - longest);
        }
    }
    if (*to <= *from) {
        throw api_failure(400, "to must be later than from");
    }
    if (*to - *from > longest) {
        throw api_failure(
            400, "the span is longer than " + std::to_string(longest / 86'400'000) + " days");
    }
    return {*from, *to};
}

// The milliseconds are dropped, so a pass of north starting at 1735120800123 becomes
// north-1735120800. find_pass relies on this form and accepts any start within that second.
std::string pass_id(const archive_pass& pass) {
    const std::int64_t seconds = pass.start_ms / 1000;
    return pass.station + "-" + std::to_string(seconds);
}

// Appends one JSON object without a separator; the caller places the commas. The station name,
// alone or within the id, goes through the JSON escaping, while times and counts are written
// directly.
void append_pass(std::string& out, const archive_pass& pass) {
    out += "{\"id\":";
    append_json_utf8_string(out, pass_id(pass));
    out += ",\"station\":";
    append_json_utf8_string(out, pass.station);
    out += ",\"start\":\"" + iso_time(pass.start_ms) + "\",\"end\":\"" + iso_time(pass.end_ms) +
           "\",\"blocks\":" + std::to_string(pass.blocks) +
           ",\"failed\":" + std::to_string(pass.failed) + "}";
}

// Wraps raw block bytes as a binary download under the given file name.
api_reply dat_reply(std::string bytes, const std::string& name) {
    api_reply reply;
    reply.content_type = "application/octet-stream";
    reply.body = std::move(bytes);
    reply.download_name = name;
    return reply;
}

// zanvik-decode's CSV of a log holding these blocks: played from the start-up
// record, a row per housekeeping block numbered by its place in the log.
std::string blocks_csv(const std::vector<std::vector<std::uint8_t>>& blocks) {
    std::string out = "Block,Type,CRC";
    for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
        out += ',';
        append_csv_field(out, field_column_name(slot));
    }
    out += '\n';
    // One replay serves the whole list, so blocks must be given in log order, and the other types
    // are routed too before being skipped.
    station_replay replay;
    std::uint64_t number = 0;
    for (const std::vector<std::uint8_t>& block : blocks) {
        // Counted before the type check, so skipped blocks leave gaps: if the second of three is
        // not housekeeping, the rows are numbered 1 and 3.
        ++number;
        replay.route(block.data(), 0);
        if (!replay.record.housekeeping()) {
            continue;
        }
        out += std::to_string(number);
        out += ',';
        append_csv_field(out, replay.record.type());
        out += ',';
        append_csv_field(out, replay.record.crc());
        for (std::size_t slot = 0; slot < RECORD_FIELD_COUNT; ++slot) {
            out += ',';
            append_csv_field(out, replay.record.field(slot).text());
        }
        out += '\n';
    }
    return out;
}

// The pass that starts in the second of `id`, of a station by name.
archive_pass find_pass(archive_store& store, const std::string& id, std::int64_t& station) {
    // The last dash separates the seconds, so a station name may contain dashes itself:
    // north-east-1735120800 splits into north-east and 1735120800.
    const std::size_t dash = id.rfind('-');
    std::int64_t seconds = -1;
    const char* digits = id.data() + (dash == std::string::npos ? 0 : dash + 1);
    const auto [end, ec] = std::from_chars(digits, id.data() + id.size(), seconds);
    // Rejects a missing dash, an empty name, and seconds that are absent, too large or followed by
    // other text. The upper bound also keeps the multiplication by 1000 below from overflowing.
    if (dash == std::string::npos || dash == 0 || ec != std::errc() ||
        end != id.data() + id.size() || seconds < 0 || seconds > 253402300799) {
        throw api_failure(400, "a pass is named station-seconds, such as north-1735120800");
    }
    // Also hands the row number back to the caller, which needs it to export the blocks.
    station = station_row(store, id.substr(0, dash));
    const std::int64_t start_ms = seconds * 1000;
    std::optional<archive_pass> found;
    list_passes(store, start_ms, start_ms + MAX_PASS_SPAN_MS, station,
                [&](const archive_pass& pass) {
                    // Keeps the first pass reported and ignores later ones.
                    if (!found) {
                        found = pass;
                    }
                });
    // The pass must start in that second, with no block of the station in
    // the ten minutes before it (else the second is in a pass's middle).
    bool earlier = false;
    if (found) {
        // The search began at start_ms and so cannot itself tell a real start from the middle of a
        // longer pass. The upper limit is exclusive, which keeps the pass's own first block out of
        // the count.
        const std::unique_ptr<sql_statement> before = store.db().prepare(
            "SELECT count(*) FROM block WHERE station = ? AND time_ms >= ? AND time_ms < ?");
        before->bind_int(1, station);
        before->bind_int(2, found->start_ms - PASS_GAP_MS);
        before->bind_int(3, found->start_ms);
        earlier = before->step() && before->column_int(0) > 0;
    }
    // The start may lie up to 999 ms after the named second, because pass_id dropped that part.
    if (!found || found->start_ms >= start_ms + 1000 || earlier) {
        throw api_failure(404, "no pass " + id + " in the archive");
    }
    return *found;
}

// The windows' fields, as the page lays them out: fixed by the program.
api_reply make_layout_reply() {
    std::string out = "{\"windows\":[";
    for (const housekeeping_window& window : housekeeping_windows) {
        const record_section& section = section_of(window.section);
        // Only the status window goes without a leading comma, so the JSON is well formed only
        // while that window comes first in housekeeping_windows.
        if (window.section != record_window::status) {
            out += ',';
        }
        out += "{\"title\":\"" + std::string(section.caption) + "\",\"key\":\"" + section.key +
               "\",\"fields\":[";
        // Slots advance in step with the section's fields, so each name matches the column
        // blocks_csv writes for the same slot.
        std::size_t slot = first_slot_of(window.section);
        for (const value_field& field : section.fields) {
            const std::string_view name(field.name);
            // A name such as A/B gives group A and label B; without a slash, both are the whole
            // name.
            const std::size_t slash = name.find('/');
            out += slot == first_slot_of(window.section) ? "{" : ",{";
            out += "\"name\":";
            append_json_string(out, field_column_name(slot));
            out += ",\"group\":";
            append_json_string(out, name.substr(0, slash));
            out += ",\"label\":";
            append_json_string(out,
                               slash == std::string_view::npos ? name : name.substr(slash + 1));
            out += ",\"id\":" + std::to_string(field.id) + "}";
            ++slot;
        }
        out += "]}";
    }
    out += "],\"message_lines\":" + std::to_string(RECORD_LINE_COUNT) + "}";
    return json_reply(std::move(out));
}

// The archive's channels and their units: fixed by the program too.
api_reply make_channels_reply() {
    std::string out = "{\"channels\":[";
    // Tracks the first entry written, not the first visited, since skipped series must not leave a
    // comma behind.
    bool first = true;
    for (const archive_series& series : all_series()) {
        // Series numbered from this base upward are left out of the channel list.
        if (series.number >= FIELD_SERIES_BASE) {
            continue;
        }
        out += first ? "{\"name\":" : ",{\"name\":";
        first = false;
        append_json_string(out, series.name);
        out += ",\"unit\":";
        append_json_string(out, series.unit);
        out += "}";
    }
    out += "]}";
    return json_reply(std::move(out));
}

}  // namespace

// Made once: every page that opens asks for both.
api_reply layout_reply() {
    // A local static is initialised once even when several threads arrive together; each caller
    // gets its own copy.
    static const api_reply reply = make_layout_reply();
    return reply;
}

api_reply channels_reply() {
    static const api_reply reply = make_channels_reply();
    return reply;
}

// Resolves station and channel before the time range, because the default range depends on the
// station. The JSON then repeats the channel name and unit found by the lookup, with one array of
// lows and one of highs.
api_reply trend_reply(archive_store& store, const api_params& params) {
    const std::optional<std::string> channel = text_param(params, "channel", 128);
    if (!channel) {
        throw api_failure(400, "channel is missing");
    }
    const auto columns = static_cast<int>(int_param(params, "columns", 1, MAX_TREND_COLUMNS, 1000));
    trend_request request;
    if (const std::optional<std::string> station = station_param(params)) {
        request.station = station_row(store, *station);
    }
    // Fills in the name and unit that the reply reads from the request further down.
    if (!resolve_trend_series(store, *channel, request)) {
        throw api_failure(404, "no channel \"" + *channel + "\"");
    }
    const span times = span_param(store, params, request.station, MAX_TREND_SPAN_MS, true);
    request.from_ms = times.from_ms;
    request.to_ms = times.to_ms;
    const std::vector<trend_column> made = trend_columns(store, request, columns);
    std::string out = "{\"channel\":";
    append_json_string(out, request.name);
    out += ",\"unit\":";
    append_json_string(out, request.unit);
    out += ",\"from\":\"" + iso_time(request.from_ms) + "\",\"to\":\"" + iso_time(request.to_ms) +
           "\",\"columns\":" + std::to_string(columns);
    // Writes the lows first and then the highs, so an index means the same column in both arrays.
    for (const bool high : {false, true}) {
        out += high ? ",\"max\":[" : ",\"min\":[";
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (i != 0) {
                out += ',';
            }
            // A column without samples still takes its place: sample counts 3, 0, 2 give a number,
            // null, a number.
            if (made[i].samples == 0) {
                out += "null";
            } else {
                append_json_number(out, high ? made[i].high : made[i].low);
            }
        }
        out += ']';
    }
    out += '}';
    return json_reply(std::move(out));
}

// Lists the passes in a span, for one station or, when none is named, with no station filter.
// Entries are appended as list_passes reports them, so its order is the reply's order.
api_reply passes_reply(archive_store& store, const api_params& params) {
    std::optional<std::int64_t> station;
    if (const std::optional<std::string> name = station_param(params)) {
        station = station_row(store, *name);
    }
    const span times = span_param(store, params, station, MAX_LIST_SPAN_MS, false);
    std::string out = "{\"passes\":[";
    bool first = true;
    list_passes(store, times.from_ms, times.to_ms, station, [&](const archive_pass& pass) {
        if (!first) {
            out += ',';
        }
        first = false;
        append_pass(out, pass);
    });
    out += "]}";
    return json_reply(std::move(out));
}

// Finds the pass by id, then exports its blocks for the same station, either joined as a .dat file
// or decoded to CSV.
api_reply pass_reply(archive_store& store, const std::string& id, bool csv) {
    std::int64_t station = 0;
    const archive_pass pass = find_pass(store, id, station);
    std::vector<std::vector<std::uint8_t>> blocks;
    std::string bytes;
    // The extra millisecond keeps the last block, since the end of an export is exclusive.
    export_blocks(store, pass.start_ms, pass.end_ms + 1, station,
                  [&](const std::vector<std::uint8_t>& block) {
                      // CSV needs the blocks kept apart so each can be replayed; the .dat form
                      // just joins their bytes.
                      if (csv) {
                          blocks.push_back(block);
                      } else {
                          bytes.append(block.begin(), block.end());
                      }
                  });
    if (!csv) {
        return dat_reply(std::move(bytes), id + ".dat");
    }
    api_reply reply;
    reply.content_type = "text/csv; charset=utf-8";
    reply.body = blocks_csv(blocks);
    reply.download_name = id + ".csv";
    return reply;
}

api_reply blocks_reply(archive_store& store, const api_params& params) {
    const std::optional<std::string> name = station_param(params);
    if (!name) {
        throw api_failure(400, "station is missing");
    }
    const std::int64_t station = station_row(store, *name);
    // Checked before span_param, which would otherwise fill in a missing end from the archive's
    // range.
    if (!params.count("from") || !params.count("to")) {
        throw api_failure(400, "from and to are needed");
    }
    const span times = span_param(store, params, station, MAX_EXPORT_SPAN_MS, false);
    std::string bytes;
    export_blocks(
        store, times.from_ms, times.to_ms, station,
        [&](const std::vector<std::uint8_t>& block) { bytes.append(block.begin(), block.end()); });
    // The file is named by station and first second, such as north-1735120800.dat for a span from
    // 1735120800000.
    return dat_reply(std::move(bytes), *name + "-" + std::to_string(times.from_ms / 1000) + ".dat");
}
