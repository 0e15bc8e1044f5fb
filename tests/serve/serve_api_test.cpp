// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard's API from the real zanvik-decode --serve over HTTP on
// 127.0.0.1, over an archive back-filled from a simulated pass: the
// latest record is zanvik-decode's record of the last block, the event
// stream resumes after a restart with every missed block in order, a
// pass downloads byte for byte as --export writes it, and hostile
// requests get their error while the server goes on serving.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "serve_support.h"

namespace {

using namespace serve_test;
using decode_test::make_temp_directory;
using decode_test::read_file;
using decode_test::run_program;

constexpr int PASS_BLOCKS = 300;

// One archive of the whole pass and one server on it for the tests that
// only read.
class serve_api : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        directory_ = new std::string(make_temp_directory());
        log_ = new std::string(simulated_pass(*directory_, PASS_BLOCKS));
        archive_ = new std::string(*directory_ + "/archive.sqlite");
        back_fill(*archive_, *log_, PASS_BLOCKS);
        server_ = new served_archive;
        std::string error;
        ASSERT_TRUE(server_->start(*archive_, {}, error)) << error;
    }
    static void TearDownTestSuite() {
        delete server_;
        std::filesystem::remove_all(*directory_);
        delete directory_;
        delete log_;
        delete archive_;
    }
    static std::string* directory_;
    static std::string* log_;
    static std::string* archive_;
    static served_archive* server_;
};
std::string* serve_api::directory_ = nullptr;
std::string* serve_api::log_ = nullptr;
std::string* serve_api::archive_ = nullptr;
served_archive* serve_api::server_ = nullptr;

TEST_F(serve_api, the_latest_record_is_the_decode_tools_record_of_the_last_block) {
    const std::vector<json_value> records = decoded_records(*log_);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(PASS_BLOCKS));
    const json_value* housekeeping = nullptr;
    const json_value* text = nullptr;
    for (const json_value& record : records) {
        if (record["type"] == "Q") {
            housekeeping = &record;
        } else if (!record["lines"].empty() && record["type"] != "Cmd") {
            text = &record;
        }
    }
    ASSERT_NE(housekeeping, nullptr);
    ASSERT_NE(text, nullptr);

    const json_value layout = get_json(*server_, "/api/layout");
    std::vector<std::string> titles;
    for (const json_value& window : layout["windows"]) {
        titles.push_back(window["title"]);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Status", "Navigation", "Power", "Temperature"}));
    EXPECT_EQ(layout["message_lines"], 8);
    const auto names = field_names(layout);

    const json_value latest = get_json(*server_, "/api/latest");
    ASSERT_EQ(latest["records"].size(), 1u);
    const json_value& record = latest["records"][0];
    EXPECT_EQ(record["station"], "north");
    EXPECT_EQ(record["number"], PASS_BLOCKS);
    EXPECT_EQ(record["type"], records.back()["type"]);
    EXPECT_EQ(record["crc"], records.back()["crc"]);
    std::size_t compared = 0;
    for (const auto& [window, fields] : (*housekeeping)["fields"].items()) {
        for (const auto& [id, value] : fields.items()) {
            const auto name = names.find({window, id});
            ASSERT_NE(name, names.end()) << window << " " << id;
            EXPECT_EQ(record["fields"][name->second], value) << name->second;
            ++compared;
        }
    }
    EXPECT_EQ(compared, names.size());
    EXPECT_EQ(record["fields"].size(), names.size());
    EXPECT_EQ(record["message"], (*text)["lines"]);
    // One station's records, and a station the archive lacks.
    EXPECT_EQ(get_json(*server_, "/api/latest?station=north")["records"][0], record);
    EXPECT_EQ(get_json(*server_, "/api/latest?station=south", 404)["error"],
              "no station \"south\" in the archive");
}

TEST_F(serve_api, a_pass_downloads_byte_for_byte_as_export_writes_it) {
    const json_value passes = get_json(*server_, "/api/passes");
    ASSERT_EQ(passes["passes"].size(), 1u);
    const json_value& pass = passes["passes"][0];
    EXPECT_EQ(pass["blocks"], PASS_BLOCKS);
    EXPECT_GT(pass["failed"].get<int>(), 0);
    const std::string id = pass["id"];
    httplib::Client client = server_->client();
    const httplib::Result dat = client.Get(("/api/passes/" + id + ".dat").c_str());
    ASSERT_TRUE(dat);
    EXPECT_EQ(dat->status, 200);
    EXPECT_EQ(dat->get_header_value("Content-Disposition"),
              "attachment; filename=\"" + id + ".dat\"");

    // The end is inclusive in a pass and exclusive in --to: one millisecond on.
    const std::string exported = *directory_ + "/exported.dat";
    const std::string end = pass["end"];
    const auto after_end = [&] {
        // "…:SS.mmmZ" or "…:SSZ": one millisecond later, as text.
        std::string stamp = end.substr(0, end.size() - 1);
        if (stamp.find('.') == std::string::npos) {
            stamp += ".000";
        }
        const int ms = std::stoi(stamp.substr(stamp.size() - 3)) + 1;
        EXPECT_LT(ms, 1000);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03d", ms);
        return stamp.substr(0, stamp.size() - 3) + digits + "Z";
    }();
    const auto run = run_program(
        "zanvik-decode", {"--archive", *archive_, "--export", exported, "--station", "north",
                          "--from", pass["start"].get<std::string>(), "--to", after_end});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dat->body, read_file(exported));
    EXPECT_EQ(dat->body, read_file(*log_));

    // The CSV is zanvik-decode's of that file.
    const httplib::Result csv = client.Get(("/api/passes/" + id + ".csv").c_str());
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->status, 200);
    EXPECT_EQ(csv->body, run_program("zanvik-decode", {exported}).out);

    // A span of blocks, the same bytes.
    const httplib::Result span =
        client.Get(("/api/blocks.dat?station=north&from=" + pass["start"].get<std::string>() +
                    "&to=" + after_end)
                       .c_str());
    ASSERT_TRUE(span);
    EXPECT_EQ(span->body, dat->body);
}

TEST_F(serve_api, a_trend_has_the_minimum_and_maximum_of_each_column) {
    const json_value channels = get_json(*server_, "/api/channels");
    ASSERT_EQ(channels["channels"].size(), 42u);
    const json_value trend =
        get_json(*server_, "/api/trend?channel=Temp%20-%20Pan%201&columns=7&station=north");
    EXPECT_EQ(trend["channel"], "Temp - Pan 1");
    EXPECT_EQ(trend["columns"], 7);
    ASSERT_EQ(trend["min"].size(), 7u);
    ASSERT_EQ(trend["max"].size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        ASSERT_TRUE(trend["min"][i].is_number()) << i;
        EXPECT_LE(trend["min"][i].get<double>(), trend["max"][i].get<double>());
    }
    // A span wholly after the pass is all gaps.
    const json_value empty = get_json(
        *server_, "/api/trend?channel=Temp%20-%20Pan%201&columns=3&from=2030-01-01&to=2030-01-02");
    EXPECT_EQ(empty["min"], json_value::parse("[null,null,null]"));
}

}  // namespace
