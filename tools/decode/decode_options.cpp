// Option parsing: one table row per option, each with the code that takes its value.
#include "decode_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "recording/block_filters.h"

namespace {

using setter = bool (*)(decode_options& options, std::string_view value, std::string& error);

struct option_row {
    const char* name;
    bool takes_value;
    setter set;
};

template <typename T>
bool parse_number(std::string_view text, T low, T high, T& out) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool set_format(decode_options& o, std::string_view v, std::string& error) {
    if (v == "csv") {
        o.format = output_format::csv;
    } else if (v == "jsonl") {
        o.format = output_format::jsonl;
    } else {
        error = "--format must be csv or jsonl, not \"" + std::string(v) + "\"";
        return false;
    }
    return true;
}

// The six letters and their filter bits, as the "Filters" dialog has them.
struct letter_bit {
    char letter;
    std::uint16_t bit;
};
constexpr letter_bit letter_bits[] = {{'K', FILTER_K}, {'L', FILTER_L}, {'M', FILTER_M},
                                      {'N', FILTER_N}, {'Q', FILTER_Q}, {'Y', FILTER_Y}};
constexpr std::uint16_t ALL_LETTERS =
    FILTER_K | FILTER_L | FILTER_M | FILTER_N | FILTER_Q | FILTER_Y;

bool set_types(decode_options& o, std::string_view v, std::string& error) {
    std::uint16_t letters = 0;
    for (char c : v) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        const letter_bit* found = nullptr;
        for (const letter_bit& row : letter_bits) {
            if (row.letter == upper) {
                found = &row;
            }
        }
        if (found == nullptr) {
            error = "--types takes letters of KLMNQY, not \"" + std::string(v) + "\"";
            return false;
        }
        letters |= found->bit;
    }
    o.filter_flags = static_cast<std::uint16_t>((o.filter_flags & ~ALL_LETTERS) | letters);
    o.filters_given = true;
    return true;
}

bool set_good_only(decode_options& o, std::string_view, std::string&) {
    o.filter_flags = static_cast<std::uint16_t>(o.filter_flags & ~FILTER_ANY_CRC);
    o.filters_given = true;
    return true;
}

bool set_events(decode_options& o, std::string_view, std::string&) {
    o.events = true;
    return true;
}

bool set_output(decode_options& o, std::string_view v, std::string& error) {
    if (v.empty()) {
        error = "-o needs a file name";
        return false;
    }
    o.output_file = v;
    return true;
}

bool set_live(decode_options& o, std::string_view v, std::string& error) {
    if (v.empty()) {
        error = "--live needs a port";
        return false;
    }
    o.live_port = v;
    return true;
}

bool set_speed(decode_options& o, std::string_view v, std::string& error) {
    // The settings file holds the speed as a 16-bit number.
    unsigned speed = 0;
    if (!parse_number(v, 1u, 65535u, speed)) {
        error = "--speed must be a baud rate from 1 to 65535, not \"" + std::string(v) + "\"";
        return false;
    }
    o.speed = speed;
    return true;
}

bool set_modem(decode_options& o, std::string_view v, std::string& error) {
    if (v != "512" && v != "514") {
        error = "--modem must be 512 or 514, not \"" + std::string(v) + "\"";
        return false;
    }
    o.modem = v == "512" ? 512u : 514u;
    return true;
}

bool set_log(decode_options& o, std::string_view v, std::string& error) {
    if (v.empty()) {
        error = "--log needs a file name";
        return false;
    }
    o.log_file = v;
    return true;
}

bool set_blocks(decode_options& o, std::string_view v, std::string& error) {
    std::uint64_t blocks = 0;
    if (!parse_number(v, std::uint64_t{1}, UINT64_MAX, blocks)) {
        error = "--blocks must be a positive number, not \"" + std::string(v) + "\"";
        return false;
    }
    o.blocks = blocks;
    return true;
}

// An option whose value is a text that may not be empty.
template <std::string decode_options::*member>
bool set_text(const char* name, decode_options& o, std::string_view v, std::string& error) {
    if (v.empty()) {
        error = std::string(name) + " needs a value";
        return false;
    }
    o.*member = v;
    return true;
}

bool set_publish(decode_options& o, std::string_view v, std::string& error) {
    return set_text<&decode_options::publish_url>("--publish", o, v, error);
}

bool set_collect(decode_options& o, std::string_view v, std::string& error) {
    return set_text<&decode_options::collect_url>("--collect", o, v, error);
}

bool set_station(decode_options& o, std::string_view v, std::string& error) {
    return set_text<&decode_options::station>("--station", o, v, error);
}

bool set_credentials(decode_options& o, std::string_view v, std::string& error) {
    return set_text<&decode_options::credentials>("--credentials", o, v, error);
}

bool set_ca_file(decode_options& o, std::string_view v, std::string& error) {
    return set_text<&decode_options::ca_file>("--ca-file", o, v, error);
}

bool set_rate(decode_options& o, std::string_view v, std::string& error) {
    unsigned rate = 0;
    if (!parse_number(v, 1u, 1000000u, rate)) {
        error = "--rate must be a number of blocks a second, not \"" + std::string(v) + "\"";
        return false;
    }
    o.rate = rate;
    return true;
}

bool set_list_graphs(decode_options& o, std::string_view, std::string&) {
    o.list_graphs = true;
    return true;
}

bool set_graph(decode_options& o, std::string_view v, std::string& error) {
    if (v.empty()) {
        error = "--graph needs an entry (--list-graphs lists them)";
        return false;
    }
    o.graph_entry = v;
    return true;
}

bool set_png(decode_options& o, std::string_view v, std::string& error) {
    if (v.empty()) {
        error = "--png needs a file name";
        return false;
    }
    o.png_file = v;
    return true;
}

bool set_size(decode_options& o, std::string_view v, std::string& error) {
    const std::size_t x = v.find('x');
    decode_options::size size{};
    if (x == std::string_view::npos || !parse_number(v.substr(0, x), 1, 16384, size.width) ||
        !parse_number(v.substr(x + 1), 1, 16384, size.height)) {
        error = "--size must be WIDTHxHEIGHT in pixels, not \"" + std::string(v) + "\"";
        return false;
    }
    o.graph_size = size;
    o.picture_options = true;
    return true;
}

bool set_auto_scale(decode_options& o, std::string_view v, std::string& error) {
    if (v != "on" && v != "off") {
        error = "--auto-scale must be on or off, not \"" + std::string(v) + "\"";
        return false;
    }
    o.auto_scale = v == "on";
    o.picture_options = true;
    return true;
}

bool set_help(decode_options& o, std::string_view, std::string&) {
    o.help = true;
    return true;
}

bool set_version(decode_options& o, std::string_view, std::string&) {
    o.version = true;
    return true;
}

bool set_list_ports(decode_options& o, std::string_view, std::string&) {
    o.list_ports = true;
    return true;
}

constexpr option_row option_table[] = {
    {"--format", true, set_format},
    {"--events", false, set_events},
    {"--types", true, set_types},
    {"--good-only", false, set_good_only},
    {"-o", true, set_output},
    {"--live", true, set_live},
    {"--speed", true, set_speed},
    {"--modem", true, set_modem},
    {"--log", true, set_log},
    {"--blocks", true, set_blocks},
    {"--help", false, set_help},
    {"--version", false, set_version},
    {"--list-graphs", false, set_list_graphs},
    {"--graph", true, set_graph},
    {"--png", true, set_png},
    {"--size", true, set_size},
    {"--auto-scale", true, set_auto_scale},
    // Serial ports.
    {"--list-ports", false, set_list_ports},
    {"--publish", true, set_publish},
    {"--collect", true, set_collect},
    {"--station", true, set_station},
    {"--credentials", true, set_credentials},
    {"--ca-file", true, set_ca_file},
    {"--rate", true, set_rate},
};

const option_row* find_option(std::string_view name) {
    for (const option_row& row : option_table) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// Collecting: a broker in, a merged log out, nothing of the other modes.
bool check_collect(const decode_options& o, std::string& error) {
    if (o.live() || !o.input_file.empty() || o.publish()) {
        error = "--collect goes with neither FILE, --live nor --publish";
        return false;
    }
    if (o.log_file.empty()) {
        error = "--collect needs --log MERGED.DAT";
        return false;
    }
    if (o.speed || o.modem || o.blocks || o.filters_given || o.events || o.rate ||
        !o.station.empty()) {
        error = "--collect takes only --log, --format, -o, --credentials and --ca-file";
        return false;
    }
    return true;
}

bool check_publish(const decode_options& o, std::string& error) {
    if (!o.publish() && ((!o.station.empty() && !o.archive) || o.rate ||
                         (!o.collect() && (!o.credentials.empty() || !o.ca_file.empty())))) {
        error = "--station, --rate, --credentials and --ca-file go with --publish";
        return false;
    }
    if (o.rate && o.live()) {
        error = "--rate paces the publishing of a FILE; live blocks go as they come";
        return false;
    }
    return true;
}

// The graph options go together, with a FILE and nothing that decodes.
bool check_graph_options(const decode_options& o, std::string& error) {
    if (!o.graphs()) {
        if (!o.png_file.empty() || o.picture_options) {
            error = "--png, --size and --auto-scale go with --graph ENTRY";
            return false;
        }
        return true;
    }
    if (o.list_graphs && !o.graph_entry.empty()) {
        error = "give either --list-graphs or --graph ENTRY, not both";
    } else if (o.list_graphs && (!o.png_file.empty() || o.picture_options)) {
        error = "--png, --size and --auto-scale go with --graph ENTRY";
    } else if (o.live() || o.filters_given || o.events) {
        error = "graphs are drawn from a FILE, without --live, --types, --good-only or --events";
    } else if (!o.png_file.empty() && !o.output_file.empty()) {
        error = "--png writes the picture; -o goes with the samples";
    } else {
        return true;
    }
    return false;
}

// The options that belong to one mode only.
bool check_mode(const decode_options& o, std::string& error) {
    if (o.collect()) {
        return check_collect(o, error);
    }
    if (!check_publish(o, error) || !check_graph_options(o, error)) {
        return false;
    }
    if (o.live() && !o.input_file.empty()) {
        error = "give either FILE or --live PORT, not both";
        return false;
    }
    if (!o.live() && o.input_file.empty()) {
        error = "no input: give FILE, --live PORT or --collect URL";
        return false;
    }
    if (!o.live() && (o.speed || o.modem || !o.log_file.empty() || o.blocks)) {
        error = "--speed, --modem, --log and --blocks go with --live only";
        return false;
    }
    // Live reception and logging are never filtered.
    if (o.live() && o.filters_given) {
        error = "--types and --good-only filter file playback only";
        return false;
    }
    return true;
}

}  // namespace

bool parse_decode_options(int argc, const char* const* argv, decode_options& options,
                          std::string& error) {
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // "-" alone is standard input, a FILE like any other.
        if (options_ended || argument.empty() || argument[0] != '-' || argument == "-") {
            if (options.archive && options.archive_db.empty() && options.input_files.empty() &&
                looks_like_archive(argument)) {
                options.archive_db = argument;
                continue;
            }
            options.input_files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        // Both "--format csv" and "--format=csv" are accepted.
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(0, equals);
        bool archive_takes_value = false;
        const option_row* row = find_option(name);
        if (row == nullptr && archive_option_takes_value(name, archive_takes_value)) {
            std::string_view value;
            if (archive_takes_value) {
                if (equals != std::string_view::npos) {
                    value = argument.substr(equals + 1);
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    error = std::string(name) + " needs a value";
                    return false;
                }
            } else if (equals != std::string_view::npos) {
                value = argument.substr(equals + 1);  // --archive=DB
            }
            if (!set_archive_option(options, name, value, error)) {
                return false;
            }
            continue;
        }
        if (row == nullptr) {
            error = "unknown option " + std::string(name);
            return false;
        }
        std::string_view value;
        if (row->takes_value) {
            if (equals != std::string_view::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                error = std::string(name) + " needs a value";
                return false;
            }
        } else if (equals != std::string_view::npos) {
            error = std::string(name) + " takes no value";
            return false;
        }
        if (!row->set(options, value, error)) {
            return false;
        }
    }
    if (!options.input_files.empty()) {
        options.input_file = options.input_files.front();
    }
    if (options.help || options.version || options.list_ports) {
        return true;
    }
    if (options.input_files.size() > 1 && !options.archive) {
        error = "more than one FILE given";
        return false;
    }
    if (!check_archive_options(options, error)) {
        return false;
    }
    if (options.archive && !options.live() && !options.collect()) {
        return true;
    }
    return check_mode(options, error);
}

const char* decode_help_text() {
    return R"(Usage: zanvik-decode [options] FILE
       zanvik-decode [options] --live PORT
       zanvik-decode FILE --list-graphs
       zanvik-decode FILE --graph ENTRY [--format csv|jsonl | --png OUT]
       zanvik-decode --collect URL --log MERGED.DAT [--format jsonl]

Decodes telemetry blocks with the viewer's own decoders and writes one record
per block, with the texts exactly as the Status, Navigation, Power and
Temperature windows and the message window show them.

FILE is a log file: it is played from its first block to its last, as the
Playback window would step through it, and is never written to. FILE "-"
is standard input; it, a pipe, a FIFO or a device is read once, block by
block, to its end, giving the same records as the same bytes in a file. With
--live the blocks come from the modem on PORT ("COM2", or a device path
such as /dev/ttyUSB0), one record as each block completes.

Output:
  --format csv|jsonl  csv (default): a header row, then one row per
                      housekeeping (Q) block; text blocks are left out.
                      jsonl: one JSON object per block:
                      {"block": N, "type": T, "crc": C, "fields": {...},
                       "lines": [...]}
  -o FILE             write to FILE instead of standard output.
  --events            decode the events frame, as the "Events" box does.

File playback:
  --types LETTERS     admit only blocks of these types (of KLMNQY; blocks
                      of other types always pass), as the Filters dialog.
  --good-only         skip blocks whose CRC failed.

Graphs (of FILE, as the graph window draws them):
  --list-graphs       list the entries that "Select Graph" offers, one a
                      line: the 42 channels, then the file's WOD sets.
  --graph ENTRY       the samples that the window plots for ENTRY, as CSV
                      (the file "Save as..." writes: a heading, then one row
                      per sample with its time in UTC for housekeeping,
                      orbit, MA, raw byte and engineering value) or, with
                      --format jsonl, the graph's limits and ends, then one
                      object per sample.
  --png OUT           with --graph: write the window's picture to OUT.
  --size WxH          the picture's size in pixels (default: the window's).
  --auto-scale on|off automatic (default) or fixed vertical limits.
  For example: for f in T*.DAT; do zanvik-decode "$f" --graph "Temp - Pan 1"
  --png "${f%.DAT}.png"; done

Live input (speed, modem type and port mapping from ZANVIK.INI, which is
only read):
  --speed N           line speed in baud instead of the "Speed" setting.
  --modem 512|514     block length instead of the "Modem" setting: 512 for
                      a Mk I modem, 514 for a Mk II (block and CRC).
  --log FILE          append every block to FILE, as "Log Input" does.
  --blocks N          stop after N blocks; otherwise SIGINT or SIGTERM ends.

  --list-ports        list the serial devices present, each with the COMn
                      that maps to it in ZANVIK.INI and whether you may
                      open it, and exit.

Publishing to an MQTT broker (FILE or --live):
  --publish URL       publish every block to mqtt://host[:port]/prefix (or
                      mqtts:// for TLS): <prefix>/<station>/raw (the 512
                      bytes), /block (the JSON record) and the retained
                      /latest/<window>. Unsent messages wait in a spool under
                      the settings directory; link changes go to standard
                      error.
  --station NAME      the station's name in the topics (default: host name).
  --credentials FILE  user:password for the broker, from a file that only
                      its owner may read.
  --ca-file FILE      the certificate authority for mqtts:// (default: the
                      system's).
  --rate N            publish a FILE at N blocks a second (default: at full
                      speed).

Collecting a network of stations:
  --collect URL       subscribe to <prefix>/+/raw and append each block once
                      to the --log file: a good block heard by several
                      stations is written once; a failed block only when no
                      good copy of it arrives. One line per block (station,
                      type, kept or duplicate), or JSON Lines with --format
                      jsonl, until SIGINT or SIGTERM.

  --help              show this text and exit.
  --version           show the version and exit.

Exit status: 0 on success, 1 when a file or port cannot be used (or a graph
has no such entry or no samples), 2 on a usage error.
)";
}
