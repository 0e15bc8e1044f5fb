// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/api_routes.h"

#include <httplib.h>

#include <charconv>
#include <cstdio>

#include "archive/archive_time.h"
#include "records/record_text.h"
#include "serve/api_archive.h"
#include "serve/api_params.h"
#include "serve/event_stream.h"
#include "serve/serve_token.h"
#include "serve/web_assets.h"

namespace {

// Connects the HTTP server to the archive. Most API endpoints pass through serve_api, which checks
// the token, the load and the parameters, calls a member handler and turns what it throws into a
// JSON error for put_reply to send. The stations and their latest records come from the shared
// live feed, while trends, passes and blocks borrow a store from the pool for one request. Event
// streams have their own entry, serve_events, with the same token and parameter checks but a
// separate count of clients. install() ties these together, and stop() ends the streams.
constexpr std::size_t MAX_PARAMETERS = 16;
// A request that comes while the server starts waits this long at most
// for the archive's first reading.
constexpr int FEED_WAIT_MS = 10000;

// No script, style, frame or connection from anywhere but the server itself.
const httplib::Headers security_headers = {
    {"Content-Security-Policy", "default-src 'self'"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
};

const char* status_message(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 401:
            return "an access token is needed";
        case 403:
            return "forbidden";
        case 404:
            return "not found";
        case 405:
            return "only GET and HEAD are served";
        case 413:
            return "the request is too large";
        case 414:
            return "the request's address is too long";
        case 429:
            return "too many clients";
        case 503:
            return "the server cannot answer now";
        default:
            return status >= 500 ? "the server failed" : "the request was refused";
    }
}

// A download's name as a header can carry it: a station's name comes from
// the archive, so anything but letters, digits, '.', '-' and '_' becomes '_'.
std::string header_file_name(std::string name) {
    // Works byte by byte, so a quote or a line break cannot end the quoted header value: "north
    // 1/a" becomes "north_1_a", and a two-byte UTF-8 letter becomes two underscores.
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        c = plain ? c : '_';
    }
    return name;
}

void put_reply(httplib::Response& res, const api_reply& reply) {
    res.status = reply.status;
    if (!reply.download_name.empty()) {
        res.set_header("Content-Disposition",
                       "attachment; filename=\"" + header_file_name(reply.download_name) + "\"");
    }
    // Applies to a busy server and an unreadable archive alike.
    if (reply.status == 503) {
        res.set_header("Retry-After", "2");
    }
    // The same address can answer differently a moment later, as the ages in the station list do,
    // so no cache may keep an answer.
    res.set_header("Cache-Control", "no-store");
    res.set_content(reply.body, reply.content_type.c_str());
}

// The parameters by name, each once, each one the endpoint knows.
api_params checked_params(const httplib::Request& req, const std::set<std::string>& allowed) {
    // Repeated names and the token count towards the limit, since the request holds its parameters
    // in a multimap.
    if (req.params.size() > MAX_PARAMETERS) {
        throw api_failure(400, "too many parameters");
    }
    api_params params;
    for (const auto& [name, value] : req.params) {
        // The token is let through for every endpoint because authorised() reads it from the
        // request; the endpoints' own sets need not list it. An unknown name is cut to 32 bytes in
        // the message.
        if (name != "token" && allowed.count(name) == 0) {
            throw api_failure(400, "unknown parameter \"" + name.substr(0, 32) + "\"");
        }
        // emplace refuses a name already in the map, so a repeat is an error instead of one of the
        // values silently winning.
        if (!params.emplace(name, value).second) {
            throw api_failure(400, "parameter \"" + name + "\" given more than once");
        }
    }
    return params;
}

// "north:123" (the id of a block event) or "123".
std::optional<std::int64_t> last_event_block(const std::string& id) {
    // The last colon splits the id, so a station name may hold colons itself: "a:b:7" gives 7.
    const std::size_t colon = id.rfind(':');
    const std::string digits = colon == std::string::npos ? id : id.substr(colon + 1);
    std::int64_t block = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), block);
    // Also catches "north:", whose digits are empty, as well as trailing characters, a negative
    // number and one beyond 64 bits.
    if (ec != std::errc() || end != digits.data() + digits.size() || block < 0) {
        throw api_failure(400, "Last-Event-ID must name a block, such as north:123");
    }
    return block;
}

std::string age_text(std::int64_t now_ms, std::int64_t time_ms) {
    char text[32];
    // One decimal of a second: 2340 ms gives "2.3". The age is negative when the block's time is
    // ahead of this machine's clock.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(now_ms - time_ms) / 1000.0);
    return text;
}

}  // namespace

api_routes::api_routes(const serve_settings& settings)
    : settings_(settings), archive_(settings.archive), feed_(settings.archive, settings.poll_ms) {}

void api_routes::stop() {
    // The flag is set before the feed stops, so a stream asked for more after that ends instead of
    // turning to the feed again.
    stopping_ = true;
    feed_.stop();
}

bool api_routes::authorised(const httplib::Request& req) const {
    if (settings_.token.empty()) {
        return true;
    }
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view bearer = "Bearer ";
    // rfind with position 0 is a test for a prefix. A header that does not match is not final: the
    // query parameter below is still tried.
    if (header.rfind(bearer, 0) == 0 &&
        same_token(std::string_view(header).substr(bearer.size()), settings_.token)) {
        return true;
    }
    // EventSource cannot send a header: the token may come as ?token=.
    return req.get_param_value_count("token") == 1 &&
           same_token(req.get_param_value("token"), settings_.token);
}

void api_routes::serve_api(const httplib::Request& req, httplib::Response& res,
                           const std::set<std::string>& allowed, handler fn) {
    // Counts this request from here to the end of the function, whichever way it leaves, so no
    // path can forget to give its place back.
    struct counted {
        std::atomic<int>& count;
        explicit counted(std::atomic<int>& c) : count(c) { ++count; }
        ~counted() { --count; }
    } in_flight(requests_);
    api_reply reply;
    try {
        if (!authorised(req)) {
            res.set_header("WWW-Authenticate", "Bearer");
            throw api_failure(401, status_message(401));
        }
        // The count includes this request: with max_requests at 8, the ninth at once is refused. A
        // request waiting for the feed's first reading holds its place too.
        if (in_flight.count > settings_.max_requests) {
            throw api_failure(503, "the server is busy: try again in a moment");
        }
        // The parameters are checked while the call's arguments are evaluated, so fn does not run
        // when one is bad, and the failure is caught just below.
        reply = (this->*fn)(req, checked_params(req, allowed));
    } catch (const api_failure& failure) {
        // api_failure is itself a std::exception, so its handler must stay ahead of the general
        // one, or its status and message would be lost.
        reply = error_reply(failure.status(), failure.what());
    } catch (const sql_error&) {
        reply = error_reply(503, "the archive cannot be read now");
    } catch (const std::exception&) {
        // The exception's own text is not sent to the client.
        reply = error_reply(500, status_message(500));
    }
    put_reply(res, reply);
}

api_reply api_routes::stations(const httplib::Request&, const api_params&) {
    if (!feed_.wait_ready(FEED_WAIT_MS)) {
        throw api_failure(503, "the archive cannot be read now");
    }
    // Read once, so that the ages of all stations in one answer refer to the same moment.
    const std::int64_t now_ms = archive_now_ms();
    std::string out = "{\"stations\":[";
    bool first = true;
    for (const station_view& station : feed_.stations()) {
        out += first ? "{\"station\":" : ",{\"station\":";
        first = false;
        append_json_utf8_string(out, station.name);
        out += ",\"link\":\"" + station.link + "\"";
        // A last_block of 0 stands for a station without a block yet; its keys are still written,
        // as null, so clients find the same shape for each station.
        if (station.last_block != 0) {
            out += ",\"last_block\":" + std::to_string(station.last_block) + ",\"last_time\":\"" +
                   iso_time(station.last_time_ms) +
                   "\",\"age_s\":" + age_text(now_ms, station.last_time_ms);
        } else {
            out += ",\"last_block\":null,\"last_time\":null,\"age_s\":null";
        }
        out += '}';
    }
    out += "]}";
    return json_reply(std::move(out));
}

api_reply api_routes::latest(const httplib::Request&, const api_params& params) {
    const std::optional<std::string> wanted = station_param(params);
    if (!feed_.wait_ready(FEED_WAIT_MS)) {
        throw api_failure(503, "the archive cannot be read now");
    }
    std::string out = "{\"records\":[";
    bool first = true;
    // Without a station parameter nothing can be missing, so an archive with no stations answers
    // an empty list, not 404.
    bool found = !wanted;
    for (const station_view& station : feed_.stations()) {
        if (wanted && station.name != *wanted) {
            continue;
        }
        found = true;
        // The station has been marked as found by now, so one that exists but has no block gives
        // an empty list instead of 404.
        if (station.last_block == 0) {
            continue;
        }
        out += first ? "" : ",";
        first = false;
        out += station.latest_json;
    }
    if (!found) {
        throw api_failure(404, "no station \"" + *wanted + "\" in the archive");
    }
    out += "]}";
    return json_reply(std::move(out));
}

api_reply api_routes::trend(const httplib::Request&, const api_params& params) {
    // Taken outside the try: if opening fails there is no store to discard, and the sql_error goes
    // straight to serve_api, which answers 503. The lease returns the store when the function
    // ends.
    archive_pool::lease store = archive_.take();
    try {
        return trend_reply(*store, params);
    } catch (const sql_error&) {
        // Drops the connection so that the pool does not hand it to a later request. An
        // api_failure skips this, since a bad parameter says nothing about the connection, and the
        // store is kept.
        store.failed();
        throw;
    }
}

api_reply api_routes::passes(const httplib::Request&, const api_params& params) {
    archive_pool::lease store = archive_.take();
    try {
        return passes_reply(*store, params);
    } catch (const sql_error&) {
        store.failed();
        throw;
    }
}

api_reply api_routes::pass(const httplib::Request& req, const api_params&) {
    archive_pool::lease store = archive_.take();
    try {
        // The captures come from the route's pattern: "/api/passes/north-1766656800.csv" gives the
        // id "north-1766656800" and true, while ".dat" gives false.
        return pass_reply(*store, req.matches[1], req.matches[2] == "csv");
    } catch (const sql_error&) {
        store.failed();
        throw;
    }
}

api_reply api_routes::blocks(const httplib::Request&, const api_params& params) {
    archive_pool::lease store = archive_.take();
    try {
        return blocks_reply(*store, params);
    } catch (const sql_error&) {
        store.failed();
        throw;
    }
}

void api_routes::serve_events(const httplib::Request& req, httplib::Response& res) {
    std::shared_ptr<event_stream> stream;
    try {
        if (!authorised(req)) {
            res.set_header("WWW-Authenticate", "Bearer");
            throw api_failure(401, status_message(401));
        }
        const api_params params = checked_params(req, {"station", "after"});
        std::optional<std::int64_t> after;
        // Presence is tested first so that `after` stays empty when absent, which is distinct from
        // after=0; the fallback passed here is therefore never used.
        if (params.count("after") != 0) {
            after = int_param(params, "after", 0, INT64_MAX, 0);
        }
        if (req.has_header("Last-Event-ID")) {
            // The header wins over the parameter: a reconnecting EventSource repeats its first
            // address, with the old `after`, but names the last event it received in this header.
            after = last_event_block(req.get_header_value("Last-Event-ID"));
        }
        if (!feed_.wait_ready(FEED_WAIT_MS)) {
            throw api_failure(503, "the archive cannot be read now");
        }
        std::optional<std::int64_t> station;
        // The name is turned into the station's row number here, because the stream selects by
        // number. An unknown name gets a 404 instead of a stream that stays silent.
        if (const std::optional<std::string> name = station_param(params)) {
            for (const station_view& known : feed_.stations()) {
                if (known.name == *name) {
                    station = known.id;
                }
            }
            if (!station) {
                throw api_failure(404, "no station \"" + *name + "\" in the archive");
            }
        }
        // Increment and comparison use one atomic result, so two clients arriving together cannot
        // both take the last place. A refused client gives its place back at once.
        if (++event_clients_ > settings_.max_event_clients) {
            --event_clients_;
            throw api_failure(429, "too many event clients: try again later");
        }
        stream = std::make_shared<event_stream>(feed_, archive_, station, after);
    } catch (const api_failure& failure) {
        put_reply(res, error_reply(failure.status(), failure.what()));
        return;
    }
    res.set_header("Cache-Control", "no-store");
    // Asks a buffering reverse proxy to pass events on as they come, not to collect them first.
    res.set_header("X-Accel-Buffering", "no");
    // The library calls the provider again and again until it returns false. The lambda shares
    // ownership of the stream, which thus outlives this function, and the last callback gives back
    // the client's place when the response is released.
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, stream](std::size_t, httplib::DataSink& sink) {
            if (stopping_) {
                return false;
            }
            return stream->next(
                [&](const std::string& text) { return sink.write(text.data(), text.size()); });
        },
        [this](bool) { --event_clients_; });
}

// The handlers keep `this`, so the object must outlive the server it is installed on.
void api_routes::install(httplib::Server& http) {
    http.set_default_headers(security_headers);
    // An event client occupies a thread for as long as it is connected. The 8 beyond both limits
    // leave room for page files and for telling clients that a limit is reached: 20 streams and 10
    // requests make 38 threads.
    const int threads = settings_.max_event_clients + settings_.max_requests + 8;
    http.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<std::size_t>(threads));
    };
    // An idle or stalled connection holds a thread of the pool, so each wait for a client is kept
    // to five seconds.
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(100);
    // An answer's headers and body are two writes: on a kept connection the
    // body would otherwise wait for the client's delayed acknowledgement of
    // the headers (40 ms on Linux) before it went.
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(0);
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Fills in errors the library raises itself. An error reply written by put_reply already
        // has a body, and its more exact message must stay.
        if (res.body.empty()) {
            res.set_content(json_error(status_message(res.status)), "application/json");
        }
    });
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        // HEAD is let through because the library answers it with the GET handlers. Returning
        // Handled ends the request before any route is tried.
        if (req.method != "GET" && req.method != "HEAD") {
            res.status = 405;
            res.set_header("Allow", "GET, HEAD");
            res.set_content(json_error(status_message(405)), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto route = [this, &http](const char* pattern, const std::set<std::string>& allowed,
                                     handler fn) {
        // `allowed` and `fn` are copied into the handler, since it runs long after this function's
        // locals are gone.
        http.Get(pattern, [this, allowed, fn](const httplib::Request& req, httplib::Response& res) {
            serve_api(req, res, allowed, fn);
        });
    };
    // This route and the next do not go through serve_api: they neither ask for a token nor count
    // towards max_requests, and they refuse any parameter, even `token`.
    http.Get("/api/layout", [](const httplib::Request& req, httplib::Response& res) {
        put_reply(res, req.params.empty() ? layout_reply() : error_reply(400, "no parameters"));
    });
    http.Get("/api/channels", [](const httplib::Request& req, httplib::Response& res) {
        put_reply(res, req.params.empty() ? channels_reply() : error_reply(400, "no parameters"));
    });
    route("/api/stations", {}, &api_routes::stations);
    route("/api/latest", {"station"}, &api_routes::latest);
    route("/api/trend", {"channel", "from", "to", "columns", "station"}, &api_routes::trend);
    route("/api/passes", {"station", "from", "to"}, &api_routes::passes);
    // The id may contain dots, as the last one starts the extension: "a.b-1.csv" gives "a.b-1". A
    // slash or more than 100 characters does not match and falls to the 404 below.
    route(R"(/api/passes/([^/]{1,100})\.(dat|csv))", {}, &api_routes::pass);
    route("/api/blocks.dat", {"station", "from", "to"}, &api_routes::blocks);
    http.Get("/api/events", [this](const httplib::Request& req, httplib::Response& res) {
        serve_events(req, res);
    });
    // Routes are tried in the order they were added, so this one must follow the endpoints, which
    // it would otherwise hide, and precede the page's files.
    http.Get(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
        put_reply(res, error_reply(404, "no such API endpoint"));
    });
    // The page's files: a fixed set built into the program; no path from a
    // request reaches the file system.
    http.Get(R"(/.*)", [](const httplib::Request& req, httplib::Response& res) {
        const web_asset* asset = find_web_asset(req.path == "/" ? "/index.html" : req.path);
        if (asset == nullptr) {
            put_reply(res, error_reply(404, "not found"));
            return;
        }
        // Unlike put_reply's no-store, this lets a browser keep the file but makes it ask again
        // before each use.
        res.set_header("Cache-Control", "no-cache");
        res.set_content(std::string(asset->body), std::string(asset->content_type).c_str());
    });
}
