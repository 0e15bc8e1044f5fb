// SPDX-License-Identifier: GPL-3.0-or-later
// What an API request answers: a status, a type and a body (a JSON error
// for a status of 400 and above), without HTTP: the handlers are plain
// functions of the archive and the request's parameters.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "serve/serve_json.h"

struct api_reply {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    std::string download_name;  // a Content-Disposition file name, or ""
};

// A parameter's value by name (validated for repeats and unknown names
// before the handler sees it).
using api_params = std::map<std::string, std::string>;

// A reply that is an error: thrown by a handler, answered as JSON.
class api_failure : public std::runtime_error {
public:
    api_failure(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

inline api_reply json_reply(std::string body) {
    api_reply reply;
    reply.body = std::move(body);
    return reply;
}

inline api_reply error_reply(int status, const std::string& message) {
    api_reply reply;
    reply.status = status;
    reply.body = json_error(message);
    return reply;
}
