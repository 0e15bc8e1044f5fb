// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve_support.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "common/block.h"

namespace serve_test {

using namespace decode_test;

// Runs the real programs as child processes and talks to the server over loopback HTTP. A test
// builds a log, back-fills part of it into an archive, starts a served_archive on that archive,
// then queries it through get_json or read_events. Both take a fresh client from the server
// object, so start must have succeeded first, as it learns the port from the child's standard
// error. Failures are reported through gtest inside the helpers, and most of them still return a
// value, so a caller goes on after one.
std::string simulated_pass(const std::string& directory, int blocks) {
    return modem_log(directory, blocks, {"--flip-every", "9"});
}

void back_fill(const std::string& archive, const std::string& log, int blocks,
               const std::string& station) {
    // substr takes at most what the log holds, so a count beyond its end gives the whole log. With
    // blocks = 3 the part is the first 3 * DATA_BLOCK_SIZE bytes.
    const std::string whole = read_file(log);
    const std::string part = log + ".part.DAT";
    write_file(part, whole.substr(0, static_cast<std::size_t>(blocks) * DATA_BLOCK_SIZE));
    const program_result run =
        run_program("zanvik-decode", {"--archive", archive, "--station", station, part});
    // ASSERT leaves only this function; the calling test goes on after a failed back-fill.
    ASSERT_EQ(run.status, 0) << run.err;
}

bool served_archive::start(const std::string& archive, const std::vector<std::string>& extra,
                           std::string& error) {
    err_path_ = make_temp_directory() + "/serve.err";
    std::vector<std::string> args = {"--serve", "127.0.0.1:0", "--archive", archive};
    args.insert(args.end(), extra.begin(), extra.end());
    program_ = start_program("zanvik-decode", args, {}, err_path_);
    pid_ = program_.pid;
    // The one group captures the port the system chose for ":0"; the dots are escaped so that they
    // match only dots.
    const std::regex told(R"(serving the dashboard at http://127\.0\.0\.1:(\d+)/)");
    // 200 tries with 25 ms between them give the server about 5 seconds to tell its address.
    for (int tries = 0; tries < 200; ++tries) {
        const std::string err = read_file(err_path_);
        std::smatch match;
        if (std::regex_search(err, match, told)) {
            port_ = std::stoi(match[1]);
            return true;
        }
        int status = 0;
        // WNOHANG only asks. When the child has ended, this call also reaps it, so pid_ is cleared
        // to keep stop() from signalling a number that no longer belongs to it.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error = err;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // pid_ stays set here: the child still runs, and stop() or the destructor has to end it.
    error = "the server told no address: " + read_file(err_path_);
    return false;
}

void served_archive::stop() {
    // Makes a second call harmless, which the destructor relies on after a test has stopped the
    // server itself.
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    // Status 0 is expected although a signal ends the server: it must handle SIGTERM and exit
    // normally.
    EXPECT_EQ(wait_program(program_, 10000), 0) << read_file(err_path_);
    pid_ = -1;
}

httplib::Client served_archive::client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
}

json_value get_json(const served_archive& server, const std::string& path, int expect) {
    httplib::Client client = server.client();
    const httplib::Result result = client.Get(path.c_str());
    json_value value;
    // A failed request has no response to look into, so the default value goes back before
    // anything is read from the result.
    if (!result) {
        ADD_FAILURE() << path << ": no answer";
        return value;
    }
    EXPECT_EQ(result->status, expect) << path << ": " << result->body;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json") << path;
    std::string error;
    EXPECT_TRUE(parse_json(result->body, value, error)) << path << ": " << error;
    return value;
}

std::vector<sse_event> read_events(const served_archive& server, const std::string& path,
                                   const std::string& last_event_id,
                                   const std::function<bool(const sse_event&)>& until,
                                   int limit_ms) {
    httplib::Client client = server.client();
    // Whole seconds, rounded past the limit: 1500 ms gives 1 + 1 = 2 s. A silent stream ends by
    // this timeout, because the deadline below is looked at only when data arrives.
    client.set_read_timeout(limit_ms / 1000 + 1);
    httplib::Headers headers;
    if (!last_event_id.empty()) {
        headers.emplace("Last-Event-ID", last_event_id);
    }
    std::vector<sse_event> events;
    std::string pending;
    sse_event current;
    bool done = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    client.Get(path.c_str(), headers, [&](const char* data, std::size_t length) {
        pending.append(data, length);
        // A chunk may end in mid-line or hold several lines. Whole lines are taken off the front,
        // and the rest waits in pending for the next chunk.
        for (std::size_t end; !done && (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // An empty line ends an event. One without an "event: " line is dropped, and current
            // starts afresh so no id or data leaks into the next.
            if (line.empty()) {
                if (!current.event.empty()) {
                    events.push_back(current);
                    done = until(current);
                }
                current = {};
            } else if (line.rfind("event: ", 0) == 0) {
                current.event = line.substr(7);
            } else if (line.rfind("id: ", 0) == 0) {
                current.id = line.substr(4);
            } else if (line.rfind("data: ", 0) == 0) {
                current.data = line.substr(6);
            }
        }
        // Returning false makes the client give up the request, which is how an endless stream is
        // left.
        return !done && std::chrono::steady_clock::now() < deadline;
    });
    return events;
}

std::int64_t event_block(const sse_event& event) {
    // "north:42" gives 42. The last colon counts, so a station name may hold colons itself; an id
    // without a number makes stoll throw.
    return std::stoll(event.id.substr(event.id.rfind(':') + 1));
}

std::map<std::pair<std::string, std::string>, std::string> field_names(const json_value& layout) {
    std::map<std::pair<std::string, std::string>, std::string> names;
    for (const json_value& window : layout["windows"]) {
        for (const json_value& field : window["fields"]) {
            names[{window["key"].get<std::string>(), std::to_string(field["id"].get<int>())}] =
                field["name"].get<std::string>();
        }
    }
    return names;
}

std::vector<json_value> decoded_records(const std::string& log) {
    const program_result run = run_program("zanvik-decode", {"--format", "jsonl", log});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<json_value> records;
    for (const std::string& line : split_lines(run.out)) {
        json_value value;
        std::string error;
        EXPECT_TRUE(parse_json(line, value, error)) << error;
        // Added even when the line failed to parse, so that record i still belongs to output line
        // i.
        records.push_back(value);
    }
    return records;
}

}  // namespace serve_test
