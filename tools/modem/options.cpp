// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line options, one row of the table each.
#include "options.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>

namespace {

// Reads the command line through a table in which each row pairs an option's name with a function
// that checks its value and stores it. parse_options splits arguments into name and value, finds
// the row and calls its setter; the helpers at the top build setters for plain numbers. Arguments
// are handled from left to right, so a repeated option keeps its last value, and the first error
// stops the parse with the earlier options already stored.
template <typename T>
bool parse_number(std::string_view text, T& value, T low, T high) {
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be the number: "96x" stops before the end and "" yields an error, so
    // both are refused. For unsigned types from_chars accepts no sign, which rules out "-1" as
    // well. The target is written only after all checks pass.
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

using setter = std::function<bool(modem_options&, std::string_view)>;

// When takes_value is false the setter is still called, with an empty value that it ignores.
struct option_row {
    const char* name;
    bool takes_value;
    setter set;
};

// Makes a setter for one numeric member, with low and high both allowed. The member pointer and
// bounds are captured by copy because the setter outlives this call. T must come out the same from
// the field and both bounds, hence the u suffixes in the table and the explicit type where a bound
// is a plain int.
template <typename T>
setter number(T modem_options::*field, T low, T high) {
    return
        [=](modem_options& o, std::string_view v) { return parse_number(v, o.*field, low, high); };
}

// The fault counts sit in the nested faults structure, which a member pointer of modem_options
// cannot reach through number. Zero is accepted.
setter fault(unsigned fault_options::*field) {
    return [=](modem_options& o, std::string_view v) {
        return parse_number(v, o.faults.*field, 0u, std::numeric_limits<unsigned>::max());
    };
}

// The std::function members are built at program start, so the table must not be used from the
// initialisers of other source files.
const option_row option_rows[] = {
    {"--modem", true,
     [](modem_options& o, std::string_view v) {
         if (v == "1" || v == "2") {
             o.modem = v == "1" ? modem_type::mk1 : modem_type::mk2;
             return true;
         }
         return false;
     }},
    {"--baud", true, number(&modem_options::baud, 50u, 4000000u)},
    {"--blocks", true,
     [](modem_options& o, std::string_view v) {
         // Parsed into a local, so o.blocks changes only for a valid count. Zero is refused; an
         // endless stream is asked for by leaving the option out.
         std::uint64_t n = 0;
         if (!parse_number<std::uint64_t>(v, n, 1, std::numeric_limits<std::uint64_t>::max())) {
             return false;
         }
         o.blocks = n;
         return true;
     }},
    {"--seed", true, number(&modem_options::seed, 0u, std::numeric_limits<std::uint32_t>::max())},
    {"--pause-ms", true, number(&modem_options::pause_ms, 0u, 3600000u)},
    {"--flip-every", true, fault(&fault_options::flip_every)},
    {"--drop-every", true, fault(&fault_options::drop_every)},
    {"--noise-every", true, fault(&fault_options::noise_every)},
    {"--out", true,
     [](modem_options& o, std::string_view v) {
         // An empty value is stored but then refused, so "--out=" ends in an error rather than
         // passing for an option that was not given.
         o.out_file = v;
         return !v.empty();
     }},
    {"--device", true,
     [](modem_options& o, std::string_view v) {
         o.device = v;
         return !v.empty();
     }},
    {"--start-time", true,
     [](modem_options& o, std::string_view v) {
         std::int64_t t = 0;
         // Allows 252460800 to 5914684800, a span of 65535 days. The LL suffix makes the product
         // 64-bit, as 65535 * 86400 does not fit in a 32-bit int.
         if (!parse_number<std::int64_t>(v, t, 252460800, 252460800 + 65535LL * 86400)) {
             return false;
         }
         o.start_time = t;
         return true;
     }},
    {"--orbit", true,
     number<std::uint16_t>(&modem_options::orbit, 1, std::numeric_limits<std::uint16_t>::max())},
    {"--orbit-minutes", true, number(&modem_options::orbit_minutes, 1u, 100000u)},
    {"--help", false,
     [](modem_options& o, std::string_view) {
         o.help = true;
         return true;
     }},
    {"--version", false,
     [](modem_options& o, std::string_view) {
         o.version = true;
         return true;
     }},
};

// Names must match in full, so "--orbit" never picks "--orbit-minutes" and abbreviations are
// unknown options. The pointer leads into the static table and is not the caller's to free.
const option_row* find_option(std::string_view name) {
    for (const option_row& row : option_rows) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

// Help and version are only noted here, so an error elsewhere on the line still wins: "--help
// --bogus" fails instead of printing the help.
bool parse_options(int argc, char** argv, modem_options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // "--" ends the options; the modem takes no operands after it either.
        if (arg == "--") {
            if (i + 1 < argc) {
                error = "unexpected argument " + std::string(argv[i + 1]);
                return false;
            }
            break;
        }
        std::string_view value;
        bool inline_value = false;
        // Both "--baud 9600" and "--baud=9600" are accepted.
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            // Splits at the first "=" only: "--device=/tmp/a=b" gives the value "/tmp/a=b". The
            // value is taken before arg is shortened, since both are views of the same text.
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inline_value = true;
        }
        const option_row* row = find_option(arg);
        if (row == nullptr) {
            error = "unknown option " + std::string(arg);
            return false;
        }
        if (row->takes_value && !inline_value) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like, so "--out --help" names a file
            // "--help". Advancing i keeps the loop from reading the value as an option.
            value = argv[++i];
        } else if (!row->takes_value && inline_value) {
            error = std::string(arg) + " takes no value";
            return false;
        }
        // The setter holds the range checks, so the message can name only the option and the text
        // that was refused.
        if (!row->set(options, value)) {
            error = "bad value for " + std::string(arg) + ": " + std::string(value);
            return false;
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (!options.out_file.empty() && !options.device.empty()) {
        error = "--out and --device exclude each other";
        return false;
    }
    return true;
}

// Nothing ties this text to option_rows: a new row, or a changed default, has to be entered here
// by hand. The literal is returned as it stands and lives as long as the program.
const char* help_text() {
    return R"(Usage: zanvik-modem [options]

A simulated telemetry modem for the ZANVIK viewer. It opens a new
pseudo-terminal, prints the path of its terminal side on one line, and
streams the telemetry of a simulated spin-stabilised spacecraft to it,
paced at the baud rate (10 bits a byte) with a pause between blocks.
Point the viewer's port at the printed path ([Ports] COM2=<path> in
ZANVIK.INI) and choose the same modem type and speed.

The stream: housekeeping (Q) blocks every other block, whose main and
events frames carry slowly changing values (on-board date and time,
orbit number and mean anomaly advancing, voltages, currents and
temperatures following sunlight and eclipse, sun and light sensors of
the spinning spacecraft, counters); text bulletins of types L, M, N, K
and Y in turn between them, as eight lines of 64 characters; and every
40th block a whole-orbit data block ("Whole Orbit TLM") with one channel
sampled across the orbit just completed.

Options:
  --modem 1|2         modem type: 1 is Mk I (512-byte blocks), 2 is Mk II
                      (514 bytes: the block and its CRC-16/CCITT-FALSE,
                      high byte first). Default 2.
  --baud N            line speed in baud, default 9600. Bytes never leave
                      faster than N/10 a second.
  --blocks N          stop after N blocks (default: endless; 100 with --out).
                      After the last block the program waits until the
                      reader has taken it (at most a few seconds), then exits.
  --seed N            seed of the sensor jitter, the whole-orbit channels
                      and the faults (default 1): a seed gives one stream.
  --pause-ms N        pause between blocks in milliseconds, default 1000
                      (longer than the viewer's 500 ms drop of a partial
                      block, so a damaged block does not misalign the next).
  --flip-every N      flip one bit in every N-th block (a CRC failure with
                      Mk II).
  --drop-every N      drop one byte from every N-th block (the viewer drops
                      the short block when the pause runs out).
  --noise-every N     send a burst of line noise after every N-th block.
  --out FILE          write the blocks to FILE as a log file instead of
                      streaming: 512-byte blocks, a block whose CRC failed
                      stored with bit 7 of byte 0 set, no CRC bytes. Blocks
                      are made as fast as possible (no pacing); faults act
                      as the viewer would log them: a block with a dropped
                      byte leaves no record, nor does a noise burst.
  --device PATH       stream to this serial device (set raw 8-N-1 at the
                      baud rate) instead of a new pseudo-terminal.
  --start-time S      on-board clock at the start, in seconds since 1970 UTC
                      (default: now).
  --orbit N           orbit number at the start, default 1200.
  --orbit-minutes N   length of an orbit (256 mean anomaly steps) in
                      minutes, default 96.
  --help              show this text and exit.
  --version           show the version and exit.

SIGINT or SIGTERM ends the stream cleanly.
)";
}
