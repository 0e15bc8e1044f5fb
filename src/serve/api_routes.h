// SPDX-License-Identifier: GPL-3.0-or-later
// The server's routes on cpp-httplib: the checks every request passes
// (the token, the parameters, the number at once), the API's endpoints and
// the page's files, and the headers of every answer, errors included.
#pragma once

#include <atomic>
#include <set>
#include <string>

#include "serve/api_reply.h"
#include "serve/archive_pool.h"
#include "serve/dashboard_server.h"
#include "serve/live_feed.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class api_routes {
public:
    explicit api_routes(const serve_settings& settings);
    void install(httplib::Server& http);
    void stop();

private:
    using handler = api_reply (api_routes::*)(const httplib::Request& req,
                                              const api_params& params);
    void serve_api(const httplib::Request& req, httplib::Response& res,
                   const std::set<std::string>& allowed, handler fn);
    void serve_events(const httplib::Request& req, httplib::Response& res);
    bool authorised(const httplib::Request& req) const;

    api_reply stations(const httplib::Request& req, const api_params& params);
    api_reply latest(const httplib::Request& req, const api_params& params);
    api_reply trend(const httplib::Request& req, const api_params& params);
    api_reply passes(const httplib::Request& req, const api_params& params);
    api_reply pass(const httplib::Request& req, const api_params& params);
    api_reply blocks(const httplib::Request& req, const api_params& params);

    serve_settings settings_;
    archive_pool archive_;
    live_feed feed_;
    std::atomic<int> requests_{0};
    std::atomic<int> event_clients_{0};
    std::atomic<bool> stopping_{false};
};
