// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/dashboard_server.h"

#include <httplib.h>
#include <signal.h>

#include <cerrno>
#include <cstring>

#include "serve/api_routes.h"

// Runs the dashboard's HTTP server: the settings are checked, the routes installed and the port
// bound on the caller's thread, and one listener thread then does the accepting. The server and
// its routes live in one heap object, so a non-null parts_ stands for a bound server and dropping
// it frees both. start() and stop() share parts_, listener_ and port_ without a lock, so they
// belong on one thread.
struct dashboard_server::parts {
    httplib::Server http;
    std::unique_ptr<api_routes> routes;
};

bool check_serve_settings(const serve_settings& settings, std::string& error) {
    if (!is_loopback_host(settings.address.host) && settings.token.empty()) {
        error = "serving on " + settings.address.host +
                ", beyond this machine, needs an access token (--serve-token FILE)";
        return false;
    }
    return true;
}

dashboard_server::dashboard_server(serve_settings settings) : settings_(std::move(settings)) {}

dashboard_server::~dashboard_server() {
    stop();
}

bool dashboard_server::start(std::string& error) {
    if (!check_serve_settings(settings_, error)) {
        return false;
    }
    // The server's threads leave SIGINT and SIGTERM to the program's own
    // thread, which ends the run on them.
    sigset_t stops, previous;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    // A new thread inherits the mask of its creator, so the signals are blocked before
    // start_threads() and the caller's own mask comes back only afterwards, on failure too.
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    const bool started = start_threads(error);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return started;
}

bool dashboard_server::start_threads(std::string& error) {
    parts_ = std::make_unique<parts>();
    parts_->routes = std::make_unique<api_routes>(settings_);
    parts_->routes->install(parts_->http);
    const std::string& host = settings_.address.host;
    // Both ways of binding end in one form, the port or -1, so a single test below covers them.
    if (settings_.address.port == 0) {
        port_ = parts_->http.bind_to_any_port(host);
    } else {
        port_ =
            parts_->http.bind_to_port(host, settings_.address.port) ? settings_.address.port : -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + host + ":" + std::to_string(settings_.address.port) + ": " +
                std::strerror(errno);
        parts_.reset();
        return false;
    }
    // The port is bound by now, so a bind failure has already reached the caller;
    // listen_after_bind() blocks until http.stop(), hence the thread.
    listener_ = std::thread([this] { parts_->http.listen_after_bind(); });
    return true;
}

void dashboard_server::stop() {
    // Lets the destructor follow an explicit stop(), or a start that failed.
    if (parts_ == nullptr) {
        return;
    }
    parts_->routes->stop();
    parts_->http.stop();
    // The join comes before parts_ is dropped, because the listener's lambda reaches the server
    // through it.
    if (listener_.joinable()) {
        listener_.join();
    }
    parts_.reset();
}
