// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode's option parser over random command lines, and its file
// reader over random files, each read both as a file and as a pipe.
//
// Input: a first byte choosing the part. Options: the rest, split at NUL
// bytes into arguments. Files: a byte of options (format, events frame,
// "--good-only", and "--types" from the letters of a second byte; or a
// directory or a missing file in place of the log), then the file's bytes.
//
// Promises checked: the parser never accepts a command line without an
// input or with both modes, nor options of one mode in another; a file and
// the same bytes through a pipe give the same records, the same exit status
// and the same report of a partial block; a log that cannot be read is
// refused with its name.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "decode_file.h"
#include "decode_options.h"
#include "target_support.h"

namespace {

// The rules between the modes: publishing, collecting, the graphs, their
// pictures and the archive's back-fill and queries.
void check_modes(const decode_options& o) {
    fuzz::check(!o.collect() || !o.log_file.empty(), "--collect keeps its blocks in --log");
    fuzz::check(!o.collect() || !o.publish(), "a collector does not publish");
    fuzz::check(!o.rate || o.publish(), "--rate paces publishing only");
    fuzz::check(o.station.empty() || o.publish() || o.collect() || o.archive,
                "--station names a publisher's or an archive's blocks");
    fuzz::check((o.credentials.empty() && o.ca_file.empty()) || o.publish() || o.collect(),
                "broker credentials go with a broker");
    fuzz::check(!o.graphs() || (!o.live() && !o.collect() && !o.input_file.empty()),
                "the graphs are of a FILE");
    fuzz::check(!(o.list_graphs && !o.graph_entry.empty()), "one graph option at a time");
    fuzz::check(o.png_file.empty() || !o.graph_entry.empty() || !o.trend.empty(),
                "--png draws a graph or a trend");
    fuzz::check(o.png_file.empty() || o.output_file.empty(), "--png and -o are not both given");
    fuzz::check(!o.archive_query() || o.archive, "the archive's queries go with --archive");
    fuzz::check(o.archive || (o.from.empty() && o.to.empty() && !o.columns),
                "--from, --to and --columns go with --archive");
    const int queries =
        (o.trend.empty() ? 0 : 1) + (o.passes ? 1 : 0) + (o.export_file.empty() ? 0 : 1);
    fuzz::check(queries <= 1, "one archive query at a time");
    if (o.archive_query()) {
        fuzz::check(o.input_files.empty() && !o.live() && !o.collect() && !o.publish(),
                    "an archive query reads the archive alone");
        fuzz::check(!o.columns || !o.trend.empty(), "--columns shapes a trend");
    } else if (o.archive) {
        fuzz::check(o.from.empty() && o.to.empty(), "--from and --to go with a query");
        fuzz::check(!o.graphs() && o.png_file.empty() && !o.events && !o.filters_given,
                    "the archive keeps every block as logged");
        fuzz::check(o.live() || o.collect() || o.serve || !o.input_files.empty(),
                    "a back-fill has log files to read");
        for (const std::string& file : o.input_files) {
            fuzz::check(file != "-", "a back-fill reads files, not standard input");
        }
    }
    fuzz::check(o.input_files.empty() || o.input_files.front() == o.input_file,
                "the first FILE is the input");
    fuzz::check(!o.serve || (o.archive && !o.archive_query() && o.input_files.empty()),
                "--serve serves the archive as it is");
    fuzz::check(o.serve || (o.serve_address.empty() && o.serve_token.empty() && !o.serve_clients),
                "the server's options go with --serve");
}

void parse_options(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args = {"zanvik-decode"};
    std::string current;
    for (std::size_t i = 0; i < size && args.size() < 32; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    decode_options options;
    std::string error;
    const bool parsed =
        parse_decode_options(static_cast<int>(argv.size()), argv.data(), options, error);
    fuzz::check(parsed || !error.empty(), "a refused command line says why");
    if (parsed && !options.help && !options.version && !options.list_ports) {
        // The archive's queries and its server read the archive alone.
        fuzz::check(options.archive_query() ||
                        (options.serve && !options.live() && options.input_file.empty()) ||
                        (options.collect() ? options.input_file.empty() && !options.live()
                                           : options.live() != !options.input_file.empty()),
                    "a command line has one input, a file, a port or a broker");
        fuzz::check(options.live() || (!options.speed && !options.modem && !options.blocks),
                    "live options go with --live only");
        check_modes(options);
    }
}

using fuzz::run_output;

run_output decode(decode_options options, const std::string& input) {
    options.input_file = input;
    return fuzz::capture(
        [&options](std::FILE* out, std::FILE* err) { return decode_file(options, out, err); });
}

// The report names the input; the rest of it must be the same.
std::string without_name(std::string text, const std::string& name) {
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) {
        text.erase(at, name.size());
    }
    return text;
}

void read_file(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return;
    }
    decode_options options;
    options.format = (data[0] & 1) != 0 ? output_format::jsonl : output_format::csv;
    options.events = (data[0] & 2) != 0;
    if ((data[0] & 4) != 0) {
        options.filter_flags &= static_cast<std::uint16_t>(~0x01);  // --good-only
    }
    if ((data[0] & 8) != 0) {
        // --types: the letters' bits of the filter word from the second byte.
        options.filter_flags =
            static_cast<std::uint16_t>((options.filter_flags & ~0x7E) | (data[1] & 0x7E));
    }
    if ((data[0] & 0x30) != 0) {
        // A directory, or a name that is not there, in place of the log.
        const std::string path =
            fuzz::scratch_directory() + ((data[0] & 0x10) != 0 ? std::string() : "/missing.DAT");
        const run_output refused = decode(options, path);
        fuzz::check(refused.status == 1 && refused.out.empty() &&
                        refused.err.find(path) != std::string::npos,
                    "a log that cannot be read is refused, naming it: " + refused.err);
        return;
    }
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string path = fuzz::scratch_directory() + "/decode.DAT";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    fuzz::check(file != nullptr, "the input file is written");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    const run_output from_file = decode(options, path);

    // The same bytes through a pipe (they fit in its buffer), read as "/dev/fd/N".
    const int pipe_end = fuzz::pipe_holding(bytes);
    const std::string pipe_name = "/dev/fd/" + std::to_string(pipe_end);
    const run_output from_pipe = decode(options, pipe_name);
    ::close(pipe_end);
    fuzz::check(from_file.status == 0, "a regular file decodes: " + from_file.err);
    fuzz::check(from_pipe.status == from_file.status, "a pipe exits as the file does");
    fuzz::check(from_pipe.out == from_file.out, "a pipe gives the records of the file");
    fuzz::check(without_name(from_pipe.err, pipe_name) == without_name(from_file.err, path),
                "a pipe reports as the file does: " + from_pipe.err + " | " + from_file.err);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The runs' settings directories go to the scratch directory.
    fuzz::temporary_files_in_scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        parse_options(data + 1, size - 1);
    } else {
        read_file(data + 1, size - 1);
    }
    return 0;
}
