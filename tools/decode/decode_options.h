// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of zanvik-decode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class output_format { csv, jsonl };

struct decode_options {
    output_format format = output_format::csv;
    bool events = false;                  // decode the events frame, as the "Events" box does
    std::uint16_t filter_flags = 0x00FF;  // playback's filter word: all blocks pass
    bool filters_given = false;           // --types or --good-only was given
    std::string output_file;              // "" for standard output
    std::string input_file;               // file mode
    bool follow = false;                  // file mode: go on with blocks appended to it
    std::string live_port;                // live mode: "COMn" or a device path
    std::optional<unsigned> speed;        // live: overrides "Speed"
    std::optional<unsigned> modem;        // live: 512 or 514, overrides "Modem"
    std::string log_file;                 // live: appended to as "Log Input" does
    std::optional<std::uint64_t> blocks;  // live: stop after this many records
    std::string publish_url;              // publish every block to this broker
    std::string collect_url;              // collect mode: merge the stations' blocks into --log
    std::string station;                  // publishing: "" for the host name
    std::string credentials;              // broker credentials file (user:password)
    std::string ca_file;                  // TLS certificate authority for mqtts://
    std::optional<unsigned> rate;         // file publishing: blocks a second
    // Graphs (decode_graph.h): the entries, one entry's samples or its picture.
    bool list_graphs = false;
    std::string graph_entry;
    std::string png_file;
    struct size {
        int width, height;
    };
    std::optional<size> graph_size;  // the picture's client size; the window's own by default
    bool auto_scale = true;
    bool picture_options = false;  // --size or --auto-scale was given
    // The archive (decode_archive.h): back-fill of every FILE, archiving
    // live or collected blocks, trends, passes and export.
    bool archive = false;
    std::string archive_db;                // "" for the default file
    std::vector<std::string> input_files;  // every FILE, in order (input_file is the first)
    std::string trend;                     // --trend CHANNEL
    std::string from, to;                  // --from, --to: ISO 8601 UTC or "-30d"
    bool passes = false;
    std::string export_file;
    std::optional<unsigned> columns;  // --columns N: the trend's minimum and maximum per column
    // The web dashboard (decode_serve.h): its address, access token file and
    // the most event clients at once.
    bool serve = false;
    std::string serve_address;  // "" for the default, 127.0.0.1:8080
    std::string serve_token;
    std::optional<unsigned> serve_clients;
    bool help = false;
    bool version = false;
    bool list_ports = false;  // list the serial devices and exit

    bool live() const { return !live_port.empty(); }
    bool collect() const { return !collect_url.empty(); }
    bool publish() const { return !publish_url.empty(); }
    bool graphs() const { return list_graphs || !graph_entry.empty(); }
    bool archive_query() const { return !trend.empty() || passes || !export_file.empty(); }
};

// Parses argv. On a usage error returns false with a one-line message.
bool parse_decode_options(int argc, const char* const* argv, decode_options& options,
                          std::string& error);

// --help, from the option table.
std::string decode_help_text();

// decode_archive_options.cpp: the archive's rules beyond the option table.
// A FILE argument that names the archive: a postgresql:// URL, a name
// ending in .sqlite, .sqlite3 or .db, or an SQLite file.
bool looks_like_archive(std::string_view argument);
bool check_archive_options(const decode_options& options, std::string& error);
