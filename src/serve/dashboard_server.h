// SPDX-License-Identifier: GPL-3.0-or-later
// The web dashboard's server: the page's files (a fixed set, web_assets.h)
// and the JSON API over the archive, read-only, on cpp-httplib.
//
// It keeps nothing another replica would need: every answer comes from the
// archive (the live feed's ring and records are made again from it), so
// several servers may stand behind a load balancer on one archive.
//
// Safe by default: the loopback unless told otherwise, and then only with
// an access token; GET and HEAD only; every parameter checked; limits on
// the span, the columns, the event clients (429) and the requests at once
// (503); Content-Security-Policy and X-Content-Type-Options on every answer.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "serve/serve_address.h"

struct serve_settings {
    serve_address address{"127.0.0.1", 8080};
    std::string archive;  // a file path or a postgresql:// URL
    std::string token;    // "" for none (the loopback only)
    int max_event_clients = 256;
    int max_requests = 64;  // other requests at once
    int poll_ms = 100;      // how often the archive is asked for new rows
};

class dashboard_server {
public:
    explicit dashboard_server(serve_settings settings);
    ~dashboard_server();
    dashboard_server(const dashboard_server&) = delete;
    dashboard_server& operator=(const dashboard_server&) = delete;

    // Binds and starts serving on threads of its own; false with a message.
    bool start(std::string& error);
    // The port bound (the one chosen for port 0).
    int port() const { return port_; }
    void stop();

private:
    bool start_threads(std::string& error);
    struct parts;
    serve_settings settings_;
    std::unique_ptr<parts> parts_;
    std::thread listener_;
    int port_ = 0;
};

// The checks of the settings before starting: a non-loopback address needs a token.
bool check_serve_settings(const serve_settings& settings, std::string& error);
