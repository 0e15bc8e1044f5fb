// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-modem: a simulated telemetry modem for demos and tests.
#include <cstdio>

#include "common/standard_output.h"
#include "common/version_text.h"
#include "line.h"
#include "options.h"
#include "streamer.h"

namespace {

// Turns the command line into one of two runs: a log file written directly, or blocks streamed
// over an opened line. Options are parsed first, and open_line then picks a serial device if a
// path was given, else a new pseudo-terminal. The exit status is 2 for a bad command line and 1
// for a line that cannot be opened; otherwise it comes from the run itself.
bool open_line(const modem_options& options, output_line& line) {
    std::string error;
    const bool ok = options.device.empty()
                        ? open_pty_line(line, options.baud, error)
                        : open_device_line(line, options.device, options.baud, error);
    if (!ok) {
        std::fprintf(stderr, "zanvik-modem: %s\n", error.c_str());
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    modem_options options;
    std::string error;
    if (!parse_options(argc, argv, options, error)) {
        std::fprintf(stderr, "zanvik-modem: %s (try --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        return print_text("zanvik-modem", help_text());
    }
    if (options.version) {
        return print_text("zanvik-modem", version_text("zanvik-modem"));
    }
    // Installed before either kind of run starts, so that both have the handlers in place.
    install_stop_handlers();
    if (!options.out_file.empty()) {
        return write_log(options);
    }
    output_line line;
    if (!open_line(options, line)) {
        return 1;
    }
    // The reader needs the path before the first byte: one line, flushed.
    std::printf("%s\n", line.path.c_str());
    std::fflush(stdout);
    const int status = stream_blocks(options, line);
    close_line(line);
    return status;
}
