// SPDX-License-Identifier: GPL-3.0-or-later
// The server safe by default, from outside: hostile requests (paths that
// climb, huge spans, bad dates, thousands of parameters, clients that hold
// connections open) get their JSON error with the security headers and the
// server goes on serving; the token file must be private and a token is
// needed beyond the loopback and then for every API request; an archive
// that cannot be read is a 503 until it can.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "serve_support.h"

namespace {

using namespace serve_test;
using decode_test::make_temp_directory;
using decode_test::parse_json;
using decode_test::run_program;
using decode_test::write_file;

// Each test gets its own directory, simulated pass of 120 blocks and filled archive, so it can add
// files and start a server with its own options without touching another test's state. The server
// is a local of each test, because the start options differ between them.
class serve_safety : public ::testing::Test {
protected:
    // The order matters: the pass is written into the new directory first, and its log is what the
    // archive is then filled from.
    void SetUp() override {
        directory = make_temp_directory();
        log = simulated_pass(directory, 120);
        archive = directory + "/archive.sqlite";
        back_fill(archive, log, 120);
    }
    // Runs after the test body has returned, so a server local to the test is already destroyed
    // when its archive is deleted.
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string directory, log, archive;
};

// Makes a client of its own, so the answer does not depend on the state of a client that earlier
// requests used. A failed ASSERT here leaves this function only; the calling test carries on.
void expect_served(const served_archive& server) {
    httplib::Client client = server.client();
    const httplib::Result result = client.Get("/api/layout");
    ASSERT_TRUE(result) << "the server stopped answering";
    EXPECT_EQ(result->status, 200);
}

// Holds errors to the full contract: the status, both security headers, and a JSON object whose
// "error" is a string. The first ASSERT must come before any use of the result, which holds no
// response when the request itself failed.
void expect_error(const httplib::Result& result, int status, const std::string& what) {
    ASSERT_TRUE(result) << what << ": no answer";
    EXPECT_EQ(result->status, status) << what << ": " << result->body;
    EXPECT_EQ(result->get_header_value("Content-Security-Policy"), "default-src 'self'") << what;
    EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff") << what;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << what;
    decode_test::json_value body;
    std::string error;
    ASSERT_TRUE(parse_json(result->body, body, error)) << what << ": " << result->body;
    EXPECT_TRUE(body["error"].is_string()) << what;
}

// Builds distinct names, so that no parameter is a repeat: a count of 2 gives
// "/api/latest?p0=1&p1=1". With 20 the path is 121 characters and is refused for its parameters
// (400); with 10000 it is 78,901 characters and is refused for its length (414).
std::string many_parameters(int count) {
    std::string path = "/api/latest?";
    for (int i = 0; i < count; ++i) {
        path += (i == 0 ? "p" : "&p") + std::to_string(i) + "=1";
    }
    return path;
}

TEST_F(serve_safety, hostile_requests_get_their_error_and_the_server_goes_on) {
    served_archive server;
    std::string error;
    ASSERT_TRUE(server.start(archive, {}, error)) << error;
    // Names a channel the archive has, already percent-encoded, so in the cases built on it the
    // refusal comes from what is appended.
    const std::string pan = "/api/trend?channel=Temp%20-%20Pan%201";
    // The status tells two kinds of refusal apart: 400 for a request that is malformed or out of
    // range, 404 for a well-formed one that names something absent. So "north-abc.dat" is a 400,
    // while "north-1.dat" can be read as a pass name but matches no pass.
    const struct {
        std::string path;
        int status;
    } cases[] = {
        {"/../../../etc/passwd", 404},
        {"/%2e%2e/%2e%2e/etc/passwd", 404},
        {"/..%2f..%2fetc%2fpasswd", 404},
        {"/index.html/../../etc/passwd", 404},
        {"/api/../../etc/passwd", 404},
        {"/api/nothing", 404},
        {pan + "&from=0&to=4102444800", 400},  // 130 years
        {pan + "&columns=0", 400},
        {pan + "&columns=4097", 400},
        {pan + "&columns=12abc", 400},
        {pan + "&columns=99999999999999999999999", 400},
        {pan + "&from=2026-13-45", 400},
        {pan + "&from=yesterday", 400},
        {pan + "&from=-1", 400},
        {pan + "&from=99999999999999", 400},
        {pan + "&from=2026-01-02&to=2026-01-01", 400},
        {pan + "&columns=5&columns=6", 400},
        {pan + "&color=red", 400},
        {"/api/trend?channel=Nothing%20at%20all", 404},
        {"/api/trend", 400},
        {"/api/latest?station=ghost", 404},
        {"/api/latest?station=%01%02", 400},
        {"/api/passes?from=0&to=4102444800", 400},
        {"/api/passes/north-abc.dat", 400},
        {"/api/passes/north-1.dat", 404},
        {"/api/passes/ghost-1767225600.csv", 404},
        {"/api/blocks.dat?station=north&from=2026-01-01&to=2026-03-01", 400},  // over a week
        {"/api/blocks.dat?station=north", 400},
        {"/api/events?after=-1", 400},
        {"/api/layout?x=1", 400},
        {many_parameters(20), 400},
        {many_parameters(10000), 414},
    };
    httplib::Client client = server.client();
    for (const auto& c : cases) {
        // Only the label is cut to 80 characters, to keep a failure message readable; the whole
        // path is sent.
        expect_error(client.Get(c.path.c_str()), c.status, c.path.substr(0, 80));
    }
    expect_error(client.Post("/api/latest", "x", "text/plain"), 405, "POST");
    expect_error(client.Delete("/api/latest"), 405, "DELETE");
    // The place to resume from also arrives in a header, which is input like the query and gets
    // the same JSON error.
    expect_error(client.Get("/api/events", {{"Last-Event-ID", "north:many"}}), 400,
                 "Last-Event-ID");
    expect_served(server);
}

// Clients that open connections and send nothing, or half a request, hold
// no more than their connection: others are served at once, and the event
// stream's limit answers 429.
TEST_F(serve_safety, slow_clients_holding_connections_do_not_stop_the_others) {
    served_archive server;
    std::string error;
    // The limit of 3 counts event streams, not connections: the 40 sockets opened below go far
    // past it and ordinary requests must still be answered.
    ASSERT_TRUE(server.start(archive, {"--serve-clients", "3"}, error)) << error;
    std::vector<int> sockets;
    for (int i = 0; i < 40; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (i % 2 == 0) {
            // The blank line that ends the headers is left out, so the server keeps waiting for
            // the rest. Even-numbered sockets send this and odd ones send nothing, 20 of each; the
            // length leaves off the terminating zero byte.
            const char half[] = "GET /api/latest HTTP/1.1\r\nHost: x\r\n";
            ASSERT_GT(::write(fd, half, sizeof half - 1), 0);
        }
        sockets.push_back(fd);
    }
    // Checked while all 40 sockets are still open, which is the point of the test.
    expect_served(server);

    // Three streams are the limit; a fourth is told so.
    std::vector<std::thread> streams;
    // Atomic because three threads add to it. Returning false makes the client abandon the
    // request, so each stream adds one at most and the total can be compared exactly.
    std::atomic<int> open{0};
    for (int i = 0; i < 3; ++i) {
        streams.emplace_back([&] {
            httplib::Client client = server.client();
            client.Get("/api/events", [&](const char*, std::size_t) {
                ++open;
                return false;  // the first bytes seen: the stream is open
            });
        });
    }
    // The threads use locals of this test by reference, so they are joined before the count is
    // read and before those locals go away.
    for (std::thread& stream : streams) {
        stream.join();
    }
    EXPECT_EQ(open.load(), 3);
    for (const int fd : sockets) {
        ::close(fd);
    }
    // Asked again after the held connections were dropped, half of them in the middle of a
    // request.
    expect_served(server);
}

TEST_F(serve_safety, too_many_event_clients_are_answered_429) {
    served_archive server;
    std::string error;
    ASSERT_TRUE(server.start(archive, {"--serve-clients", "2"}, error)) << error;
    std::atomic<bool> stop{false};
    std::atomic<int> open{0};
    std::vector<std::thread> streams;
    for (int i = 0; i < 2; ++i) {
        streams.emplace_back([&] {
            httplib::Client client = server.client();
            // Unlike in the test above, the callback keeps its stream open until stop is set, so
            // both places stay taken while a third client asks.
            client.Get("/api/events", [&](const char*, std::size_t) {
                ++open;
                return !stop.load();
            });
        });
    }
    // Waits up to 10 seconds (1000 times 10 ms) for the streams to deliver their first bytes, as
    // the threads connect in their own time.
    for (int tries = 0; tries < 1000 && open.load() < 2; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // EXPECT and an if rather than ASSERT: an early return would destroy threads that are not
    // joined, which ends the whole program. The comparison is "at least" because an open stream
    // adds one for every piece it receives.
    EXPECT_GE(open.load(), 2);
    if (open.load() >= 2) {
        httplib::Client client = server.client();
        expect_error(client.Get("/api/events"), 429, "a third stream");
        expect_served(server);
    }
    // The order matters. The callback sees stop only when bytes arrive, so a quiet stream would
    // not end by the flag alone; the server is stopped too, and only then are the threads joined.
    stop = true;
    server.stop();
    for (std::thread& stream : streams) {
        stream.join();
    }
}

TEST_F(serve_safety, the_token_file_must_be_private_and_every_api_request_give_the_token) {
    const std::string token_file = directory + "/token";
    // The file ends in a newline, yet the token is accepted below without it: the line end is not
    // part of the token.
    write_file(token_file, "s3cret-token\n");
    ::chmod(token_file.c_str(), 0644);
    const auto refused = run_program("zanvik-decode", {"--serve", "127.0.0.1:0", "--archive",
                                                       archive, "--serve-token", token_file});
    // The run ends by itself with status 2, so a token file that others can read (mode 0644) stops
    // the program instead of being served with a warning.
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("may be read or written by others"), std::string::npos)
        << refused.err;
    // Beyond the loopback without a token: refused before binding.
    const auto open_wide =
        run_program("zanvik-decode", {"--serve", "0.0.0.0:0", "--archive", archive});
    EXPECT_EQ(open_wide.status, 2);
    EXPECT_NE(open_wide.err.find("needs an access token"), std::string::npos) << open_wide.err;

    ::chmod(token_file.c_str(), 0600);
    served_archive server;
    std::string error;
    // The same file is accepted once its mode is 0600, which shows that the mode, not the content,
    // caused the refusal.
    ASSERT_TRUE(server.start(archive, {"--serve-token", token_file}, error)) << error;
    httplib::Client client = server.client();
    expect_error(client.Get("/api/latest"), 401, "no token");
    expect_error(client.Get("/api/latest", {{"Authorization", "Bearer wrong"}}), 401, "wrong");
    const httplib::Result bearer =
        client.Get("/api/latest", {{"Authorization", "Bearer s3cret-token"}});
    ASSERT_TRUE(bearer);
    EXPECT_EQ(bearer->status, 200);
    bool streamed = false;
    // The stream takes the token in the query as well: a browser's EventSource cannot set an
    // Authorization header.
    client.Get("/api/events?token=s3cret-token", [&](const char*, std::size_t) {
        streamed = true;
        return false;
    });
    EXPECT_TRUE(streamed);
    // The page's files hold no data: served without it.
    const httplib::Result page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Security-Policy"), "default-src 'self'");
}

TEST_F(serve_safety, an_archive_that_cannot_be_read_is_503_until_it_can) {
    const std::string later = directory + "/later.sqlite";
    served_archive server;
    std::string error;
    // Nothing has created this archive yet, and the server must start all the same; each request
    // then reports the 503.
    ASSERT_TRUE(server.start(later, {}, error)) << error;
    httplib::Client client = server.client();
    expect_error(client.Get("/api/latest"), 503, "latest");
    expect_error(client.Get("/api/passes"), 503, "passes");
    expect_error(client.Get("/api/trend?channel=Temp%20-%20Pan%201"), 503, "trend");
    back_fill(later, log, 120);
    int status = 0;
    // The server is not restarted: it has up to 5 seconds (100 times 50 ms) to notice the archive
    // by itself.
    for (int tries = 0; tries < 100 && status != 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const httplib::Result latest = client.Get("/api/latest");
        // A request without an answer counts as 0, so the loop tries again instead of reading a
        // response that is not there.
        status = latest ? latest->status : 0;
    }
    EXPECT_EQ(status, 200);
}

}  // namespace
