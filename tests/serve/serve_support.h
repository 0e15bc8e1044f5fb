// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the dashboard server's tests: an archive back-filled from a
// simulated pass, the real zanvik-decode --serve on 127.0.0.1 at a free
// port, HTTP requests to it, and its event stream read block by block.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "decode_support.h"

namespace serve_test {

using decode_test::json_value;

// The first `blocks` blocks of one simulated pass (housekeeping with failed
// CRCs, text and WOD blocks), as zanvik-modem writes them.
std::string simulated_pass(const std::string& directory, int blocks);
// Back-fills the log's first `blocks` blocks into the archive (a log
// that grows: the blocks stored before are known, the new ones added).
void back_fill(const std::string& archive, const std::string& log, int blocks,
               const std::string& station = "north");

class served_archive {
public:
    ~served_archive() { stop(); }
    // Starts zanvik-decode --serve 127.0.0.1:0 --archive ARCHIVE and waits
    // for the address it tells. False with its standard error otherwise.
    bool start(const std::string& archive, const std::vector<std::string>& extra,
               std::string& error);
    void stop();
    int port() const { return port_; }
    httplib::Client client() const;
    bool running() const { return pid_ > 0; }

private:
    decode_test::running_program program_;
    std::string err_path_;
    int pid_ = -1;
    int port_ = 0;
};

// GET, and the JSON body parsed (the test fails on a body that is not JSON).
json_value get_json(const served_archive& server, const std::string& path, int expect = 200);

struct sse_event {
    std::string event, id, data;
};
// Reads the event stream at `path` (with Last-Event-ID when given) until
// `until` returns true for an event or `limit_ms` passed.
std::vector<sse_event> read_events(const served_archive& server, const std::string& path,
                                   const std::string& last_event_id,
                                   const std::function<bool(const sse_event&)>& until,
                                   int limit_ms);
// The block number of an event id "station:block".
std::int64_t event_block(const sse_event& event);

// The record's field name (its CSV column name, as /api/layout gives it)
// of each window key and control id of zanvik-decode's JSON record.
std::map<std::pair<std::string, std::string>, std::string> field_names(const json_value& layout);

// zanvik-decode --format jsonl of a log, one record a line.
std::vector<json_value> decoded_records(const std::string& log);

}  // namespace serve_test
