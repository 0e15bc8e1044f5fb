// SPDX-License-Identifier: GPL-3.0-or-later
// The web dashboard's server over random requests: the real server (started
// once, on 127.0.0.1 at a free port, over an archive back-filled with a few
// blocks) answers requests made of a method, an API path and a query of the
// input's bytes, with or without an access token and a Last-Event-ID, or
// the input's bytes sent as they are.
//
// Input: a first byte choosing the form (raw bytes or a made request; the
// server with a token or without; or the text of --serve ADDR and of a
// --serve-token file instead of a request, the file private or not, a link,
// a FIFO or too large), then for a made request the
// method, the path and the headers by index (FuzzedDataProvider) and the
// query's bytes.
//
// Promises checked: every request is answered with an HTTP status line and a
// status the server means to give (never a 500: a handler that threw past
// its checks); an answer of 400 and above to the API is a JSON error; a
// request without the right token is refused on the server that has one;
// the server keeps answering; an address taken has a host and a port, a
// token one trimmed line from a private file only.
#include <arpa/inet.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/block.h"
#include "decode_archive.h"
#include "decode_options.h"
#include "serve/dashboard_server.h"
#include "serve/serve_address.h"
#include "serve/serve_token.h"
#include "target_support.h"

namespace {

constexpr const char* TOKEN = "fuzz-token-0123456789";

// A log of housekeeping blocks a minute apart, back-filled into a new archive.
std::string make_archive() {
    const std::string directory = fuzz::fresh_directory("serve");
    const std::string log = directory + "/pass.DAT";
    std::FILE* out = std::fopen(log.c_str(), "wb");
    fuzz::check(out != nullptr, "the log is written");
    for (int i = 0; i < 12; ++i) {
        std::array<std::uint8_t, DATA_BLOCK_SIZE> block{};
        block[0] = i % 4 == 3 ? 'K' : 'Q';
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "25/12/26 10:%02d", i);
        std::memcpy(block.data() + 455, stamp, std::strlen(stamp));
        for (std::size_t at = 384; at < DATA_BLOCK_SIZE - 60; ++at) {
            block[at] = static_cast<std::uint8_t>(at * 7 + i);
        }
        std::fwrite(block.data(), 1, block.size(), out);
    }
    std::fclose(out);
    decode_options fill;
    fill.archive = true;
    fill.archive_db = directory + "/archive.sqlite";
    fill.station = "north";
    fill.input_files = {log};
    fill.input_file = log;
    std::FILE* sink = std::fopen("/dev/null", "w");
    fuzz::check(decode_archive(fill, sink, sink) == 0, "the archive is back-filled");
    std::fclose(sink);
    return fill.archive_db;
}

std::unique_ptr<dashboard_server> start_server(const std::string& archive, bool with_token) {
    serve_settings settings;
    settings.address = {"127.0.0.1", 0};
    settings.archive = archive;
    settings.token = with_token ? TOKEN : "";
    settings.max_event_clients = 4;
    settings.max_requests = 8;
    settings.poll_ms = 50;
    auto server = std::make_unique<dashboard_server>(settings);
    std::string error;
    fuzz::check(server->start(error), "the server starts: " + error);
    return server;
}

struct servers {
    std::unique_ptr<dashboard_server> open, guarded;
};
servers& running() {
    static servers both = [] {
        const std::string archive = make_archive();
        return servers{start_server(archive, false), start_server(archive, true)};
    }();
    return both;
}

// Whether the answer has come whole: its headers and the body they count
// (a HEAD's none), or the headers of an event stream, which does not end.
bool answer_complete(const std::string& answer, bool head) {
    const std::size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos) {
        return false;
    }
    const std::string headers = answer.substr(0, end);
    if (head || headers.find("text/event-stream") != std::string::npos) {
        return true;
    }
    const std::size_t length = headers.find("Content-Length: ");
    return length != std::string::npos &&
           answer.size() - end - 4 >= std::strtoull(headers.c_str() + length + 16, nullptr, 10);
}

// A socket connected to the server on the loopback, reading with `timeout`.
// Tens of thousands of short connections a minute leave the server's side
// in TIME-WAIT, and a new connection from a port of one of them can be
// turned away once by the loopback: a client tries again, and so does this.
int connect_to_server(int port, const timeval& timeout) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int attempt = 0;; ++attempt) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        fuzz::check(fd >= 0, "a socket is made");
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            return fd;
        }
        const int reason = errno;
        ::close(fd);
        fuzz::check(attempt < 20,
                    std::string("the server takes the connection: ") + std::strerror(reason));
        ::usleep(50000);
    }
}

// Sends the request and reads the answer.
std::string exchange(int port, const std::string& request, int wait_seconds = 0) {
    // A fuzzed request may never end: half a second, unless told otherwise.
    const timeval timeout{wait_seconds, wait_seconds == 0 ? 500000 : 0};
    const int fd = connect_to_server(port, timeout);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // libFuzzer's timer signal ends a read with a timeout set in EINTR,
        // whatever the handler asks: the answer is still coming.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
        if (answer_complete(answer, request.rfind("HEAD ", 0) == 0)) {
            break;
        }
    }
    ::close(fd);
    return answer;
}

std::string pick(FuzzedDataProvider& input, const std::vector<std::string>& choices) {
    return choices[input.ConsumeIntegralInRange<std::size_t>(0, choices.size() - 1)];
}

// A request line, headers and a query from the input.
struct made_request {
    std::string text;
    bool api = false;
    bool guarded = false;  // answered only with the token, on a server that has one
    bool token_given = false;
};

// The archive's first pass, by the id /api/passes gives it.
std::string first_pass_id() {
    const std::string answer =
        exchange(running().open->port(),
                 "GET /api/passes HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 10);
    const std::size_t at = answer.find("{\"id\":\"");
    fuzz::check(at != std::string::npos, "the archive lists a pass: " + answer.substr(0, 200));
    const std::size_t start = at + 7;
    return answer.substr(start, answer.find('"', start) - start);
}

// The API's paths, a pass of the archive's among them, and paths that are none.
const std::vector<std::string>& paths() {
    static const std::vector<std::string> all = [] {
        const std::string pass = "/api/passes/" + first_pass_id();
        return std::vector<std::string>{"/api/stations",     "/api/latest",
                                        "/api/trend",        "/api/passes",
                                        "/api/passes/1.dat", "/api/passes/north-1.csv",
                                        "/api/blocks.dat",   "/api/events",
                                        "/api/layout",       "/api/channels",
                                        "/api/nothing",      "/",
                                        "/index.html",       "/app.js",
                                        "/../etc/passwd",    "/api/passes/%2e%2e.dat",
                                        pass + ".dat",       pass + ".csv"};
    }();
    return all;
}

made_request make_request(FuzzedDataProvider& input) {
    static const std::vector<std::string> methods = {"GET", "GET",    "GET",     "HEAD", "POST",
                                                     "PUT", "DELETE", "OPTIONS", "get"};
    made_request made;
    const std::string method = pick(input, methods);
    const std::string path = pick(input, paths());
    made.api = path.rfind("/api/", 0) == 0;
    // Layout and channels are the page's fixed descriptions, open to all.
    made.guarded = made.api && path != "/api/layout" && path != "/api/channels";
    std::string headers;
    if (input.ConsumeBool()) {
        made.token_given = true;
        headers += std::string("Authorization: Bearer ") + (input.ConsumeBool() ? TOKEN : "wrong") +
                   "\r\n";
    }
    if (input.ConsumeBool()) {
        headers += "Last-Event-ID: " + input.ConsumeRandomLengthString(24) + "\r\n";
    }
    std::string query;
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    made.token_given = made.token_given || bytes.find("token") != std::string::npos;
    for (char c : bytes) {
        // Bytes a request line cannot hold go percent-encoded.
        if (c > ' ' && c < 127 && c != '#') {
            query += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            query += escaped;
        }
    }
    made.text = method + " " + path + (query.empty() ? "" : "?" + query) +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers + "\r\n";
    return made;
}

int status_of(const std::string& answer) {
    int status = 0;
    if (answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() >= 12) {
        status = std::atoi(answer.substr(9, 3).c_str());
    }
    return status;
}

// What the --serve-token file is: the input's bytes, a link to them, a FIFO,
// or the bytes written over and over past the bound of a token file.
enum class token_file { regular, link, fifo, oversized };

void make_token_file(const std::string& path, const std::string& text, token_file kind,
                     bool private_file) {
    const std::string target = path + ".text";
    std::remove(path.c_str());
    std::remove(target.c_str());
    if (kind == token_file::fifo) {
        fuzz::check(::mkfifo(path.c_str(), private_file ? 0600 : 0644) == 0, "a FIFO is made");
        return;
    }
    const std::string& written = kind == token_file::link ? target : path;
    std::FILE* file = std::fopen(written.c_str(), "wb");
    fuzz::check(file != nullptr, "the token file is written");
    const std::size_t copies = kind == token_file::oversized ? 2 + 4096 / (text.size() + 1) : 1;
    for (std::size_t copy = 0; copy < copies; ++copy) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fputc('\n', file);
    }
    std::fclose(file);
    ::chmod(written.c_str(), private_file ? 0600 : 0644);
    if (kind == token_file::link) {
        fuzz::check(::symlink(target.c_str(), path.c_str()) == 0, "a link is made");
    }
}

// --serve ADDR and --serve-token FILE: the address's text, and a token file
// of the input's bytes, private or not.
void parse_address_and_token(const std::uint8_t* data, std::size_t size, bool private_file,
                             token_file kind) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    serve_address address;
    std::string error;
    if (parse_serve_address(text, address, error)) {
        fuzz::check(!address.host.empty() && address.host.front() != '[' && address.port >= 0 &&
                        address.port <= 65535,
                    "an address taken has a host and a port: " + text);
        fuzz::check(looks_like_serve_address(text), "an address taken looks like one: " + text);
    } else {
        fuzz::check(!error.empty(), "a refused address says why: " + text);
    }
    const std::string path = fuzz::scratch_directory() + "/token";
    make_token_file(path, text, kind, private_file);
    std::string token;
    if (read_serve_token(path, token, error)) {
        fuzz::check(private_file, "a token file others may read is refused");
        fuzz::check(kind == token_file::regular, "a token is read from a regular file only");
        fuzz::check(!token.empty() && token.find_first_of("\r\n") == std::string::npos &&
                        token.front() != ' ' && token.back() != ' ',
                    "a token is one trimmed line: " + token);
        fuzz::check(same_token(token, token) && !same_token(token, token + "x"),
                    "a token matches itself only");
    } else {
        fuzz::check(!error.empty(), "a refused token file says why");
    }
}

// A request made of the input's parts: answered with a status the server
// means, an API error as JSON, and refused without the token where one is
// needed.
void check_made_request(const std::uint8_t* data, std::size_t size, bool guarded,
                        dashboard_server& server) {
    FuzzedDataProvider input(data + 1, size - 1);
    const made_request request = make_request(input);
    // A made request is whole, so its answer is owed: it may take a
    // loaded machine (two targets and their sanitizers on two cores) far
    // longer than half a second.
    const std::string answer = exchange(server.port(), request.text, 10);
    const int status = status_of(answer);
    fuzz::check(status >= 200 && status < 600 && status != 500,
                "every request is answered: " + answer.substr(0, 120) + " for " +
                    request.text.substr(0, 120));
    const std::size_t body = answer.find("\r\n\r\n");
    if (request.api && status >= 400 && body != std::string::npos &&
        request.text.rfind("HEAD ", 0) != 0) {
        fuzz::check(answer.compare(body + 4, 9, "{\"error\":") == 0,
                    "an API error is a JSON error: " + answer.substr(0, 200));
    }
    if (guarded && !request.token_given && request.guarded && status < 400) {
        fuzz::check(false, "a request without the token is refused: " + request.text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TMPDIR", fuzz::scratch_directory().c_str(), 1);
    running();
    paths();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    if ((data[0] & 4) != 0) {
        parse_address_and_token(data + 1, size - 1, (data[0] & 8) != 0,
                                static_cast<token_file>((data[0] >> 4) & 3));
        return 0;
    }
    const bool guarded = (data[0] & 2) != 0;
    dashboard_server& server = guarded ? *running().guarded : *running().open;
    if ((data[0] & 1) == 0) {
        // A made request's answer, checked whole, shows the server answering.
        check_made_request(data, size, guarded, server);
        return 0;
    }
    const std::string answer = exchange(
        server.port(), std::string(reinterpret_cast<const char*>(data + 1), size - 1) + "\r\n\r\n");
    fuzz::check(answer.empty() || (status_of(answer) >= 200 && status_of(answer) != 500),
                "raw bytes are answered without a server error: " + answer.substr(0, 80));
    // After raw bytes the server keeps answering, given the time a loaded
    // machine may take (three tries of ten seconds).
    const std::string layout =
        "GET /api/layout HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
        std::string(TOKEN) + "\r\nConnection: close\r\n\r\n";
    int status = 0;
    for (int attempt = 0; attempt < 3 && status != 200; ++attempt) {
        status = status_of(exchange(server.port(), layout, 10));
    }
    fuzz::check(status == 200, "the server still answers: " + std::to_string(status));
    return 0;
}
