// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/standard_output.h"
#include "common/version_text.h"
#include "decode_archive.h"
#include "decode_collect.h"
#include "decode_file.h"
#include "decode_graph.h"
#include "decode_live.h"
#include "decode_options.h"
#include "decode_pictures.h"
#include "decode_ports.h"
#include "decode_report.h"
#include "decode_serve.h"
#include "decode_services.h"
#include "net/mqtt_url.h"
#include "platform/file_stream.h"
#include "platform/open_file.h"
#include "platform/whole_file.h"

namespace {

// A CA file that cannot be used is a usage error at once, not a link that
// retries: with mqtt:// it would protect nothing, and a missing file stays
// missing.
bool check_ca_use(const decode_options& options, std::string& error) {
    if (options.ca_file.empty()) {
        return true;
    }
    mqtt_url url;
    const std::string& address = options.collect() ? options.collect_url : options.publish_url;
    std::string ignored;  // a wrong address is told where it is used
    if (parse_mqtt_url(address, url, ignored) && !check_ca_file(url, options.ca_file, error)) {
        error = "--ca-file: " + error;
        return false;
    }
    return true;
}

// "-" is standard input, whatever file that is.
bool stat_input(const std::string& path, struct stat& info) {
    return path == "-" ? ::fstat(0, &info) == 0 : ::stat(path.c_str(), &info) == 0;
}

bool same_file(const std::string& output, const std::string& input) {
    struct stat first {};
    struct stat second {};
    return ::stat(output.c_str(), &first) == 0 && stat_input(input, second) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The output must never be the file being read or the log being written:
// opening it for writing would destroy that file.
bool check_output(const decode_options& options) {
    if (options.output_file.empty()) {
        return true;
    }
    const std::string& other =
        options.live() || options.collect() ? options.log_file : options.input_file;
    if (!other.empty() && same_file(options.output_file, other)) {
        report(stderr, "the output " + options.output_file + " is the same file as " + other);
        return false;
    }
    return true;
}

int run(const decode_options& options, std::FILE* out) {
    if (options.serve) {
        return decode_serve(options, out, stderr);
    }
    if (options.archive && !options.live() && !options.collect()) {
        return decode_archive(options, out, stderr);
    }
    if (options.collect()) {
        return decode_collect(options, out, stderr);
    }
    if (options.graphs()) {
        return decode_graph(options, out, stderr);
    }
    return options.live() ? decode_live(options, out, stderr) : decode_file(options, out, stderr);
}

// A run over a regular input file writes its output whole: to a temporary
// file beside it, renamed over it only when the run succeeded, so a failure
// leaves no partial file and an older output as it was; the run can be made
// again. A live run, or one reading a pipe or a device, writes as it goes:
// its input cannot be read twice, so what was decoded before a failure is
// kept (and a live run's lines are wanted while it runs). An output that is
// not a regular file (/dev/null, a FIFO) cannot be replaced either.
bool whole_output(const decode_options& options) {
    struct stat output {};
    struct stat input {};
    const bool replaceable =
        ::stat(options.output_file.c_str(), &output) != 0 || S_ISREG(output.st_mode);
    return replaceable && !options.live() && !options.collect() && options.input_file != "-" &&
           ::stat(options.input_file.c_str(), &input) == 0 && S_ISREG(input.st_mode);
}

int run_into_stream(const decode_options& options) {
    std::FILE* out = file_open_write_stream(options.output_file);
    if (out == nullptr) {
        report(stderr,
               "cannot open the output " + options.output_file + ": " + std::strerror(errno));
        return 1;
    }
    const int status = run(options, out);
    if (std::fclose(out) != 0 && status == 0) {
        report(stderr,
               "cannot write the output " + options.output_file + ": " + std::strerror(errno));
        return 1;
    }
    return status;
}

int run_into_whole_file(const decode_options& options) {
    // A link to the output stays a link: the file it names is replaced.
    std::string target = options.output_file;
    if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    int status = 0;
    bool made = false;
    std::string error;
    const bool written = write_whole_file(
        target,
        [&](const std::string& temporary, std::string& fill_error) {
            made = true;
            std::FILE* out = file_open_write_stream(temporary);
            if (out == nullptr) {
                fill_error = std::strerror(errno);
                return false;
            }
            status = run(options, out);
            if (std::fclose(out) != 0 && status == 0) {
                fill_error = std::strerror(errno);
            }
            return status == 0 && fill_error.empty();
        },
        error);
    if (!written && status == 0) {
        report(stderr, std::string(made ? "cannot write" : "cannot open") + " the output " +
                           options.output_file + ": " + error);
        return 1;
    }
    return status;
}

}  // namespace

bool needs_decode_services(const decode_options& options) {
    return options.publish() || options.collect() || options.archive || options.serve;
}

int run_decode(int argc, const char* const* argv) {
    // Over a file size limit the log write fails and is handled; the signal
    // would end the run with the log cut mid-block and nothing said.
    ignore_file_size_signal();
    decode_options options;
    std::string error;
    if (!parse_decode_options(argc, argv, options, error) || !check_ca_use(options, error)) {
        report(stderr, error + " (try --help)");
        return 2;
    }
    if (options.help) {
        return print_text("zanvik-decode", decode_help_text());
    }
    if (options.version) {
        return print_text("zanvik-decode", version_text("zanvik-decode"));
    }
    if (options.list_ports) {
        const int status = list_ports(stdout);
        return output_status("zanvik-decode", stdout) != 0 ? 1 : status;
    }
    if (!options.png_file.empty() && !decode_pictures_here()) {
        return run_picture_program(argv);
    }
    if (needs_decode_services(options) && !decode_services_here()) {
        return run_services_program(argv);
    }
    if (!check_output(options)) {
        return 1;
    }
    // A file that cannot be read is reported before an output file is made.
    if (options.output_file.empty() ||
        (!options.live() && !options.collect() && options.input_file != "-" &&
         ::access(options.input_file.c_str(), R_OK) != 0)) {
        return run(options, stdout);
    }
    return whole_output(options) ? run_into_whole_file(options) : run_into_stream(options);
}
