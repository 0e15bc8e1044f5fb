// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_serve.h"

#include <signal.h>

#include "archive/archive_store.h"
#include "decode_archive.h"
#include "decode_collect.h"
#include "decode_live.h"
#include "decode_report.h"
#include "serve/dashboard_server.h"
#include "serve/serve_token.h"

namespace {

bool settings_of(const decode_options& options, serve_settings& settings, std::string& error) {
    const std::string address =
        options.serve_address.empty() ? DEFAULT_SERVE_ADDRESS : options.serve_address;
    if (!parse_serve_address(address, settings.address, error)) {
        error = "--serve: " + error;
        return false;
    }
    if (!options.serve_token.empty() &&
        !read_serve_token(options.serve_token, settings.token, error)) {
        error = "--serve-token: " + error;
        return false;
    }
    settings.archive = archive_location_of(options);
    if (options.serve_clients) {
        settings.max_event_clients = static_cast<int>(*options.serve_clients);
    }
    return check_serve_settings(settings, error);
}

// Serving alone: until SIGINT or SIGTERM, taken here in turn (the server's
// threads block both).
void wait_for_stop() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    int taken = 0;
    sigwait(&stops, &taken);
}

// A run that stores live blocks makes its archive first, so that the page
// finds one from the start rather than a 503 until the first block is
// stored. A trouble here is the writer's to tell, as it is without --serve.
void prepare_archive(const decode_options& options, const std::string& location) {
    if (!options.live() && !options.collect()) {
        return;
    }
    try {
        archive_store::open(location, true);
    } catch (const sql_error&) {
    }
}

}  // namespace

int decode_serve(const decode_options& options, std::FILE* out, std::FILE* err) {
    serve_settings settings;
    std::string error;
    if (!settings_of(options, settings, error)) {
        report(err, error);
        return 2;
    }
    prepare_archive(options, settings.archive);
    dashboard_server server(settings);
    if (!server.start(error)) {
        report(err, error);
        return 1;
    }
    const std::string& host = settings.address.host;
    const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    report(err, "serving the dashboard at http://" + shown + ":" + std::to_string(server.port()) +
                    "/ from " + settings.archive);
    int status = 0;
    if (options.live()) {
        status = decode_live(options, out, err);
    } else if (options.collect()) {
        status = decode_collect(options, out, err);
    } else {
        wait_for_stop();
    }
    server.stop();
    return status;
}
