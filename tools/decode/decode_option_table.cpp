// SPDX-License-Identifier: GPL-3.0-or-later
// The options of zanvik-decode: each row with the code that takes its value,
// the modes it goes with and its lines in --help.
#include "decode_option_table.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "net/mqtt_url.h"
#include "recording/block_filters.h"

namespace {

// Reads the whole of text as one decimal number from low to high, both ends included. T is deduced
// from low, high and out together, so the three must have one type: callers with an unsigned
// target write 1u, not 1.
template <typename T>
bool parse_number(std::string_view text, T low, T high, T& out) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars skips no blanks, takes no plus sign and stops at the first character that
    // does not fit, so the end test is what refuses "9600x". Empty text and a number too large for
    // T come back as an error in ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    // Written only after every test has passed: on failure the caller's variable keeps what it
    // held.
    out = value;
    return true;
}

// Puts a value in quotes for a message, so that an empty one or a stray blank at its end can be
// seen.
std::string quoted(std::string_view v) {
    return "\"" + std::string(v) + "\"";
}

// The match is exact and in lower case: "CSV" is refused, and the format then stays as it was.
bool set_format(decode_options& o, std::string_view v, std::string& error) {
    if (v == "csv") {
        o.format = output_format::csv;
    } else if (v == "jsonl") {
        o.format = output_format::jsonl;
    } else {
        error = "--format must be csv or jsonl, not " + quoted(v);
        return false;
    }
    return true;
}

// The letters and their filter bits: the block type table (common/block_types.h),
// as the "Filters" dialog has them.
constexpr std::uint16_t ALL_LETTERS = [] {
    // Gathered from the table at compile time, so a type added there joins the mask by itself. The
    // letters in the --types message and its help are written out by hand and do not follow.
    std::uint16_t all = 0;
    for (const block_type& type : block_types) {
        all = static_cast<std::uint16_t>(all | type.filter_bit);
    }
    return all;
}();

// The filter bit of a type letter in either case, 0 for a character the table does not have. Only
// a to z are folded, by arithmetic, so the locale plays no part: 'q' is looked up as 'Q'.
std::uint16_t letter_filter_bit(char c) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    const block_type* type = find_block_type(static_cast<std::uint8_t>(upper));
    return type != nullptr ? type->filter_bit : 0;
}

// No letters would admit nothing of the six types: a slip, not a wish.
bool set_types(decode_options& o, std::string_view v, std::string& error) {
    std::uint16_t letters = 0;
    for (char c : v) {
        const std::uint16_t bit = letter_filter_bit(c);
        // One unknown letter spoils the whole value. The bits gathered so far are dropped, so "KX"
        // ends at the same test for 0 below as an empty value does, and no part of the list is
        // applied.
        if (bit == 0) {
            letters = 0;
            break;
        }
        letters |= bit;
    }
    if (letters == 0) {
        error = "--types takes letters of KLMNQY, not " + quoted(v);
        return false;
    }
    // Replaces the type bits and keeps those outside ALL_LETTERS. A second --types therefore
    // overrides the first instead of adding to it: K, then Q, leaves the bit of Q. The cast is
    // there because the operators widen to int.
    o.filter_flags = static_cast<std::uint16_t>((o.filter_flags & ~ALL_LETTERS) | letters);
    // Set even when the flags come out equal to what they were, so that a filter asked for can be
    // told from the default.
    o.filters_given = true;
    return true;
}

// Narrows the filter by taking one bit away, leaving the others alone. The unnamed parameters are
// there to fit decode_option_setter, the one signature that the table's rows share.
bool set_good_only(decode_options& o, std::string_view, std::string&) {
    o.filter_flags = static_cast<std::uint16_t>(o.filter_flags & ~FILTER_ANY_CRC);
    o.filters_given = true;
    return true;
}

// An option whose value is a text that may not be empty.
template <std::string decode_options::*member>
bool set_text(decode_options& o, std::string_view v, std::string& error) {
    // An empty value gets this far as "--log=" or as an empty argument. An option at the end of
    // the command line with no value at all is refused earlier, in take_option.
    if (v.empty()) {
        error = "needs a value";  // the parser puts the option's name first
        return false;
    }
    // Copies the characters into the string, so the options do not depend on the argument's
    // memory. An option given twice keeps the later text.
    o.*member = v;
    return true;
}

// A flag: the option's presence sets the member.
template <bool decode_options::*member>
bool set_flag(decode_options& o, std::string_view, std::string&) {
    // The value is not looked at: take_option has already refused forms such as "--follow=1", and
    // giving a flag twice changes nothing.
    o.*member = true;
    return true;
}

// "-" is standard output, as the tools of the system take it.
bool set_output(decode_options& o, std::string_view v, std::string& error) {
    if (v == "-") {
        // An empty name stands for standard output, so "-o -" also undoes a file named by an
        // earlier -o.
        o.output_file.clear();
        return true;
    }
    return set_text<&decode_options::output_file>(o, v, error);
}

// Broker addresses and station names are checked here, so that a bad one is
// a usage error before anything starts.
template <std::string decode_options::*member>
bool set_broker(decode_options& o, std::string_view v, std::string& error) {
    // Needed for the check alone: its parts are dropped, and the address is kept as the text that
    // was given.
    mqtt_url url;
    if (!parse_mqtt_url(std::string(v), url, error)) {
        return false;
    }
    o.*member = v;
    return true;
}

// The message comes from valid_station_name; parse_decode_options puts "--station: " in front of
// it unless it already starts with the option's name.
bool set_station(decode_options& o, std::string_view v, std::string& error) {
    if (!valid_station_name(std::string(v), error)) {
        return false;
    }
    o.station = v;
    return true;
}

bool set_speed(decode_options& o, std::string_view v, std::string& error) {
    // The settings file holds the speed as a 16-bit number.
    unsigned speed = 0;
    // Both limits are accepted; 0 is refused, and so is 115200, being above 65535. With T
    // unsigned, "-1" is an error in the parse and does not wrap round to a large number.
    if (!parse_number(v, 1u, 65535u, speed)) {
        error = "--speed must be a baud rate from 1 to 65535, not " + quoted(v);
        return false;
    }
    o.speed = speed;
    return true;
}

// Compared as text, so "0512" is refused although its number would fit.
bool set_modem(decode_options& o, std::string_view v, std::string& error) {
    if (v != "512" && v != "514") {
        error = "--modem must be 512 or 514, not " + quoted(v);
        return false;
    }
    // Only two texts can get here, so one comparison settles the number and no parse is needed.
    o.modem = v == "512" ? 512u : 514u;
    return true;
}

bool set_blocks(decode_options& o, std::string_view v, std::string& error) {
    std::uint64_t blocks = 0;
    // The lower limit is spelled as a std::uint64_t to agree with UINT64_MAX and blocks in the
    // deduction of T. 0 is refused, and 18446744073709551616, one past the largest, fails as an
    // overflow.
    if (!parse_number(v, std::uint64_t{1}, UINT64_MAX, blocks)) {
        error = "--blocks must be a positive number, not " + quoted(v);
        return false;
    }
    o.blocks = blocks;
    return true;
}

bool set_rate(decode_options& o, std::string_view v, std::string& error) {
    unsigned rate = 0;
    // Whole numbers only: "0.5" is refused because the parse stops at the point. 0 is refused too,
    // so a stored rate is at least one block a second.
    if (!parse_number(v, 1u, 1000000u, rate)) {
        error = "--rate must be a number of blocks a second, not " + quoted(v);
        return false;
    }
    o.rate = rate;
    return true;
}

// A picture of 16384 by 16384 pixels already takes 1 GB: larger sizes are
// refused before any memory is asked for.
constexpr int MAX_PICTURE_SIDE = 16384;

// Splits the value at the first 'x', which must be lower case. "800x600" gives 800 and 600;
// "800x600x2" fails, as "600x2" is not a number.
bool set_size(decode_options& o, std::string_view v, std::string& error) {
    const std::size_t x = v.find('x');
    decode_options::size size{};
    // The test for a missing 'x' must stay first: npos + 1 wraps to 0, and the height would then
    // be read from the start of the value.
    if (x == std::string_view::npos ||
        !parse_number(v.substr(0, x), 1, std::numeric_limits<int>::max(), size.width) ||
        !parse_number(v.substr(x + 1), 1, std::numeric_limits<int>::max(), size.height)) {
        error = "--size must be WIDTHxHEIGHT in pixels, not " + quoted(v);
        return false;
    }
    // Tested apart from the parse so that a well-formed but large size, such as 20000x100, gets a
    // message naming the limit. A side of exactly 16384 passes.
    if (size.width > MAX_PICTURE_SIDE || size.height > MAX_PICTURE_SIDE) {
        const std::string side = std::to_string(MAX_PICTURE_SIDE);
        error = "--size is at most " + side + "x" + side + " pixels, not " + quoted(v);
        return false;
    }
    o.graph_size = size;
    // Set by --size and --auto-scale alike, whatever their value: "--auto-scale on" counts as
    // given although it asks for the default.
    o.picture_options = true;
    return true;
}

bool set_auto_scale(decode_options& o, std::string_view v, std::string& error) {
    if (v != "on" && v != "off") {
        error = "--auto-scale must be on or off, not " + quoted(v);
        return false;
    }
    // After the test above, anything but "on" can only be "off".
    o.auto_scale = v == "on";
    o.picture_options = true;
    return true;
}

// --columns N: at most one a pixel of the widest picture.
bool set_columns(decode_options& o, std::string_view v, std::string& error) {
    unsigned columns = 0;
    // The limit repeats MAX_PICTURE_SIDE as an unsigned literal, and the message repeats it as
    // text: change the three together.
    if (!parse_number(v, 1u, 16384u, columns)) {
        error = "--columns must be a number of columns from 1 to 16384, not " + quoted(v);
        return false;
    }
    o.columns = columns;
    return true;
}

bool set_serve_clients(decode_options& o, std::string_view v, std::string& error) {
    unsigned clients = 0;
    // Both ends are accepted. 0 is refused, so this option cannot be used to turn live clients
    // away altogether.
    if (!parse_number(v, 1u, 10000u, clients)) {
        error = "--serve-clients must be a number from 1 to 10000, not " + quoted(v);
        return false;
    }
    o.serve_clients = clients;
    return true;
}

using o = decode_options;

// The headings of --help, one constant for all rows of a section. Rows of one section stand
// together in the table, since its order is the order shown.
constexpr const char* OUTPUT = "Output:";
constexpr const char* PLAYBACK = "File playback:";
constexpr const char* GRAPHS = "Graphs (of FILE, as the graph window draws them):";
// A heading only says where an option is listed; the row's modes decide where it is accepted.
// --log stands under this one and goes with COLLECT as well.
constexpr const char* LIVE_INPUT =
    "Live input (speed, modem type and port mapping from ZANVIK.INI, which is\nonly read):";
// Its one row is ALONE, like those under OTHER: the mode rules are skipped, but the other
// arguments are still parsed, and a bad one still fails the run.
constexpr const char* PORTS = "Serial ports:";
constexpr const char* PUBLISHING = "Publishing to an MQTT broker (FILE or --live):";
constexpr const char* COLLECTING = "Collecting a network of stations:";
constexpr const char* ARCHIVING =
    "The archive (SQLite file, or PostgreSQL by a postgresql:// URL):";
// Headings are broken by hand with '\n', as the help texts are.
constexpr const char* SERVING =
    "The web dashboard (read-only, from the --archive; live from --live or\n--collect, or from new "
    "rows in the archive):";
constexpr const char* OTHER = "Other:";

// The order of the rows is the order of --help.
constexpr decode_option_row option_rows[] = {
    {"--format", "csv|jsonl", set_format, ANY_MODE, OUTPUT,
     "csv (default): a header row, then one row per\n"
     "housekeeping (Q) block; text blocks are left out.\n"
     "jsonl: one JSON object per block:\n"
     "{\"block\": N, \"type\": T, \"crc\": C, \"fields\": {...},\n"
     " \"lines\": [...]}"},
    {"-o", "FILE", set_output, ANY_MODE, OUTPUT,
     "write to FILE (\"-\": standard output) instead of\nstandard output."},
    {"--events", nullptr, set_flag<&o::events>, PLAY | LIVE, OUTPUT,
     "decode the events frame, as the \"Events\" box does."},

    {"--types", "LETTERS", set_types, PLAY, PLAYBACK,
     "admit only blocks of these types (of KLMNQY; blocks\n"
     "of other types always pass), as the Filters dialog."},
    {"--good-only", nullptr, set_good_only, PLAY, PLAYBACK, "skip blocks whose CRC failed."},
    {"--follow", nullptr, set_flag<&o::follow>, PLAY, PLAYBACK,
     "at the end of FILE, wait for the blocks appended to it\n"
     "(today's log, still being written) and decode each as\n"
     "it comes, as tail -f does, until SIGINT or SIGTERM; a\n"
     "FILE cut short is reported and followed on."},

    {"--list-graphs", nullptr, set_flag<&o::list_graphs>, LIST, GRAPHS,
     "list the entries that \"Select Graph\" offers, one a\n"
     "line: the 42 channels, then the file's WOD sets."},
    {"--graph", "ENTRY", set_text<&o::graph_entry>, GRAPH, GRAPHS,
     "the samples that the window plots for ENTRY, as CSV\n"
     "(the file \"Save as...\" writes: a heading, then one row\n"
     "per sample with its time in UTC for housekeeping,\n"
     "orbit, MA, raw byte and engineering value) or, with\n"
     "--format jsonl, the graph's limits and ends, then one\n"
     "object per sample."},
    {"--png", "OUT", set_text<&o::png_file>, GRAPH | ARCHIVE, GRAPHS,
     "with --graph: write the window's picture to OUT (with\n"
     "--trend: the Trend window's)."},
    {"--size", "WxH", set_size, GRAPH | ARCHIVE, GRAPHS,
     "the picture's size in pixels (default: the window's)."},
    {"--auto-scale", "on|off", set_auto_scale, GRAPH, GRAPHS,
     "automatic (default) or fixed vertical limits."},

    {"--live", "PORT", set_text<&o::live_port>, LIVE, LIVE_INPUT,
     "decode the blocks from the modem on PORT (\"COM2\", or\n"
     "a device path such as /dev/ttyUSB0) as they come."},
    {"--speed", "N", set_speed, LIVE, LIVE_INPUT,
     "line speed in baud instead of the \"Speed\" setting."},
    {"--modem", "512|514", set_modem, LIVE, LIVE_INPUT,
     "block length instead of the \"Modem\" setting: 512 for\n"
     "a Mk I modem, 514 for a Mk II (block and CRC)."},
    {"--log", "FILE", set_text<&o::log_file>, LIVE | COLLECT, LIVE_INPUT,
     "append every block to FILE, as \"Log Input\" does."},
    {"--blocks", "N", set_blocks, LIVE, LIVE_INPUT,
     "stop after N blocks; otherwise SIGINT or SIGTERM ends."},

    {"--list-ports", nullptr, set_flag<&o::list_ports>, ALONE, PORTS,
     "list the serial devices present, each with the COMn\n"
     "that maps to it in ZANVIK.INI and whether you may\n"
     "open it, and exit."},

    {"--publish", "URL", set_broker<&o::publish_url>, PLAY | LIVE, PUBLISHING,
     "publish every block to mqtt://host[:port]/prefix (or\n"
     "mqtts:// for TLS): <prefix>/<station>/raw (the 512\n"
     "bytes), /block (the JSON record) and the retained\n"
     "/latest/<window>. Unsent messages wait in a spool under\n"
     "the settings directory; link changes go to standard\n"
     "error."},
    {"--station", "NAME", set_station, PLAY | LIVE | ARCHIVE, PUBLISHING,
     "the station's name in the topics and the archive\n"
     "(default: host name); with a query, only its blocks."},
    {"--credentials", "FILE", set_text<&o::credentials>, PLAY | LIVE | COLLECT, PUBLISHING,
     "user:password for the broker, from a file that only\nits owner may read."},
    {"--ca-file", "FILE", set_text<&o::ca_file>, PLAY | LIVE | COLLECT, PUBLISHING,
     "the certificate authority for mqtts:// (default: the\nsystem's)."},
    {"--rate", "N", set_rate, PLAY, PUBLISHING,
     "publish a FILE at N blocks a second (default: at full\nspeed)."},

    {"--collect", "URL", set_broker<&o::collect_url>, COLLECT, COLLECTING,
     "subscribe to <prefix>/+/raw and append each block once\n"
     "to the --log file: a good block heard by several\n"
     "stations is written once; a failed block only when no\n"
     "good copy of it arrives. One line per block (station,\n"
     "type, kept or duplicate), or JSON Lines with --format\n"
     "jsonl, until SIGINT or SIGTERM."},

    {"--archive", nullptr, set_flag<&o::archive>, ARCHIVE | LIVE | COLLECT, ARCHIVING,
     "store every block in the archive: the one named right\n"
     "after it (a postgresql:// URL, or a file ending in\n"
     ".sqlite, .sqlite3 or .db), else the default\n"
     "$XDG_DATA_HOME/zanvik/archive.sqlite. With FILEs:\n"
     "back-fill them (each block once, however often given);\n"
     "with --live or --collect: as the blocks come."},
    {"--trend", "CHANNEL", set_text<&o::trend>, ARCHIVE, ARCHIVING,
     "every sample of a graph channel (\"Temp - Pan 1\") or\n"
     "a field by its CSV column name (\"Power/Voltage/BCR\n"
     "in\"): time, station and value, as CSV or JSON Lines."},
    {"--columns", "N", set_columns, ARCHIVE, ARCHIVING,
     "with --trend: the minimum and maximum of each of N\n"
     "equal columns of the span instead (empty: a gap)."},
    {"--from", "T", set_text<&o::from>, ARCHIVE, ARCHIVING,
     "the span's start: ISO 8601 UTC (2026-03-01T12:00Z) or\n"
     "back from now (-30d, -12h, -90m); default: the first."},
    {"--to", "T", set_text<&o::to>, ARCHIVE, ARCHIVING,
     "the span's end (exclusive); default: after the last."},
    {"--passes", nullptr, set_flag<&o::passes>, ARCHIVE, ARCHIVING,
     "list the passes (runs of a station's blocks with no\n"
     "gap over ten minutes): station, start, end, blocks,\n"
     "failed blocks."},
    {"--export", "OUT.DAT", set_text<&o::export_file>, ARCHIVE, ARCHIVING,
     "write the span's blocks (the best copy of each, or the\n"
     "--station's) as a log file that playback takes."},

    {"--serve", nullptr, set_flag<&o::serve>, ARCHIVE | LIVE | COLLECT, SERVING,
     "serve the dashboard and its JSON API over HTTP at the\n"
     "ADDR:PORT named right after it (default 127.0.0.1:8080;\n"
     "port 0: any free port) until SIGINT or SIGTERM."},
    {"--serve-token", "FILE", set_text<&o::serve_token>, ARCHIVE | LIVE | COLLECT, SERVING,
     "the access token (the first line of FILE, which only\n"
     "its owner may read) that every API request must give,\n"
     "as \"Authorization: Bearer TOKEN\" or ?token=TOKEN;\n"
     "needed for any address beyond the loopback."},
    {"--serve-clients", "N", set_serve_clients, ARCHIVE | LIVE | COLLECT, SERVING,
     "the most live event clients at once (default 256;\n"
     "more are answered 429)."},

    {"--help", nullptr, set_flag<&o::help>, ALONE, OTHER, "show this text and exit."},
    {"--version", nullptr, set_flag<&o::version>, ALONE, OTHER,
     "show the version and licence and exit."},
};

}  // namespace

// A view of the constant array, not a copy. The array lasts as long as the program, so rows and
// their names may be kept, as the parser does with the names of the options given.
std::span<const decode_option_row> decode_option_rows() {
    return option_rows;
}

// Finds a row by its exact name, with no abbreviations. The caller cuts the value off first:
// "--log=FILE" is looked up as "--log", "-oFILE" as "-o".
const decode_option_row* find_decode_option(std::string_view name) {
    for (const decode_option_row& row : option_rows) {
        // Compares the characters, not the pointers. The first match wins, so a second row of the
        // same name would not be reached.
        if (name == row.name) {
            return &row;
        }
    }
    // An unknown name is left to the caller to report: take_option makes it a usage error, and
    // modes_of takes it as going with no mode.
    return nullptr;
}
