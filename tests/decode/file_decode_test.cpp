// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode on log files written by zanvik-modem --out: records, their
// JSON and CSV forms, the CRC result, the filters and the events frame.
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "common/app_windows.h"
#include "common/block.h"
#include "decode_support.h"
#include "displays/decode_pass.h"
#include "displays/display_windows.h"
#include "headless/headless_host.h"
#include "intake/router.h"
#include "platform/platform.h"
#include "resources/templates.h"
#include "sim/log_file.h"

namespace {

using namespace decode_test;

// In the order the tool writes the windows. Each name shares its index with the count in
// window_field_counts, so the two arrays must be changed together.
constexpr const char* window_keys[] = {"status", "navigation", "power", "temperature"};
// The CSV test spells out the same four numbers: 3 leading columns + 32 + 22 + 31 + 24 make 112,
// so a field added to a window has to be counted in both places.
constexpr std::size_t window_field_counts[] = {32, 22, 31, 24};

// Reads one JSON value from each line. A line that fails to parse is reported without stopping,
// and its record is still added, so the number of records stays equal to the number of lines.
std::vector<json_value> parse_records(const std::string& out) {
    std::vector<json_value> records;
    for (const std::string& line : split_lines(out)) {
        json_value record;
        std::string error;
        EXPECT_TRUE(parse_json(line, record, error)) << error << ": " << line;
        records.push_back(record);
    }
    return records;
}

// CSV fields of one line, quotes honoured.
std::vector<std::string> csv_fields(const std::string& line) {
    // Starting with one empty field makes an empty line give one field, and n commas outside
    // quotes give n + 1, so empty columns at either end are kept.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // This test must come before the one for a closing quote: inside quotes a doubled
            // quote stands for one character. For "a""b" the result is a"b, and the extra step of
            // i skips the second quote of the pair.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The type the tool should print for a block's first byte. The top bit is masked off first, so
// 0xD1 gives Q just as 0x51 does, and a letter outside the list gives Cmd.
std::string type_text(std::uint8_t byte0) {
    const char letter = static_cast<char>(byte0 & 0x7F);
    // strchr also finds the terminating zero of the list, so without the test for 0 a zero byte
    // would be taken for a known letter.
    return std::strchr("KLMNQY", letter) != nullptr && letter != 0 ? std::string(1, letter) : "Cmd";
}

bool letter_is_q(std::uint8_t byte0) {
    return (byte0 & 0x7F) == 'Q';
}

// Gives each test a directory of its own and keeps the bytes of the last log made. byte0() and
// file_blocks() look at those bytes, so log() has to run before them.
class decode_file_test : public ::testing::Test {
protected:
    void SetUp() override { directory = make_temp_directory(); }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // The bytes are read back before the decoder runs. They serve as the reference for what it
    // should report, and for checking that it left its input alone.
    std::string log(int blocks, const std::vector<std::string>& extra = {}) {
        const std::string path = modem_log(directory, blocks, extra);
        file = read_file(path);
        return path;
    }
    // Counts blocks from 1, as the "block" member of a record does: block 3 starts at 2 *
    // DATA_BLOCK_SIZE. Block 0 or one past the end would index outside the string.
    std::uint8_t byte0(std::uint64_t block) const {
        return static_cast<std::uint8_t>(file[(block - 1) * DATA_BLOCK_SIZE]);
    }
    // The division drops a remainder, so bytes short of a whole block are not counted.
    std::size_t file_blocks() const { return file.size() / DATA_BLOCK_SIZE; }

    std::string directory;
    std::string file;
};

TEST_F(decode_file_test, every_block_gives_one_record_in_file_order) {
    const std::string path = log(60);
    const program_result run = run_program("zanvik-decode", {"--format", "jsonl", path});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<json_value> records = parse_records(run.out);
    // Fatal, unlike the checks in the loop, because the loop uses the record's index to look up a
    // block in the log.
    ASSERT_EQ(records.size(), file_blocks());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const json_value& record = records[i];
        std::vector<std::string> keys;
        for (const auto& member : record.items()) {
            keys.push_back(member.key());
        }
        // Comparing the names as a list checks their order too. That works because json_value
        // keeps members as written, where a sorting JSON type would hide a change of order.
        EXPECT_EQ(keys, (std::vector<std::string>{"block", "type", "crc", "fields", "lines"}));
        EXPECT_EQ(record.at("block").get<double>(), static_cast<double>(i + 1));
        EXPECT_EQ(record.at("type").get<std::string>(), type_text(byte0(i + 1)));
    }
    EXPECT_EQ(read_file(path), file) << "the input file must not change";
}

TEST_F(decode_file_test, housekeeping_records_carry_four_windows_and_text_records_eight_lines) {
    const std::string path = log(45);  // block 40 is a whole-orbit data block
    const program_result run = run_program("zanvik-decode", {"--format=jsonl", path});
    ASSERT_EQ(run.status, 0) << run.err;
    int housekeeping = 0;
    for (const json_value& record : parse_records(run.out)) {
        const json_value& fields = record.at("fields");
        const json_value& lines = record.at("lines");
        ASSERT_TRUE(fields.is_object());
        ASSERT_TRUE(lines.is_array());
        // Both members are present in every record, and the type decides which one is filled:
        // windows for Q, text lines for the rest. The other must be there but empty.
        if (record.at("type").get<std::string>() == "Q") {
            ++housekeeping;
            // Must stop the test on a mismatch, as w indexes the two four-element arrays below.
            ASSERT_EQ(fields.size(), 4u);
            std::size_t w = 0;
            for (const auto& window : fields.items()) {
                EXPECT_EQ(window.key(), window_keys[w]);
                EXPECT_EQ(window.value().size(), window_field_counts[w]);
                for (const auto& field : window.value().items()) {
                    // The keys are control numbers written as text. stoi throws on a key that does
                    // not start with a number, which also fails the test.
                    EXPECT_GT(std::stoi(field.key()), 0);
                    EXPECT_TRUE(field.value().is_string());
                }
                ++w;
            }
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_TRUE(fields.empty());
            ASSERT_EQ(lines.size(), 8u);
            for (const json_value& line : lines) {
                // size() counts UTF-8 bytes, not characters, so a character outside ASCII takes up
                // two or more of the 64.
                EXPECT_LE(line.get<std::string>().size(), 64u);
            }
        }
    }
    // Without a minimum, a log with no Q blocks would pass without one window having been checked.
    EXPECT_GT(housekeeping, 20);
}

TEST_F(decode_file_test, a_flagged_block_shows_fail_and_is_still_decoded) {
    const std::string path = log(40, {"--flip-every", "5"});
    const program_result run = run_program("zanvik-decode", {"--format", "jsonl", path});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<json_value> records = parse_records(run.out);
    ASSERT_EQ(records.size(), file_blocks());
    int failed_housekeeping = 0;
    for (const json_value& record : records) {
        // Looks the block up by the number in the record, not by its position in the output, so
        // the check ties the CRC result to the block the record claims to describe.
        const std::uint8_t first =
            byte0(static_cast<std::uint64_t>(record.at("block").get<double>()));
        EXPECT_EQ(record.at("crc").get<std::string>(), (first & BAD_CRC_FLAG) ? "Fail" : "OK");
        if ((first & BAD_CRC_FLAG) && record.at("type").get<std::string>() == "Q") {
            ++failed_housekeeping;
            EXPECT_EQ(record.at("fields").size(), 4u);
        }
    }
    // Makes sure that the modem's flipping hit at least one housekeeping block; otherwise the
    // check on its four windows would never have run.
    EXPECT_GT(failed_housekeeping, 0);
}

// One set of options with the rule it should follow, given as a test on a block's first byte. The
// expected output is worked out from the log with this rule.
struct filter_case {
    const char* name;
    std::vector<std::string> args;
    std::function<bool(std::uint8_t)> admits;
};

TEST_F(decode_file_test, the_filters_admit_what_playback_admits) {
    const std::string path = log(90, {"--flip-every", "3"});
    const auto letter = [](std::uint8_t b) { return static_cast<char>(b & 0x7F); };
    const auto is_known = [&](std::uint8_t b) {
        return std::strchr("KLMNQY", letter(b)) != nullptr;
    };
    // A type filter still lets blocks of unknown type through, hence the !is_known in each rule
    // with --types. The flag does not affect the letter: 0xCB is a K for "kL", but --good-only
    // drops it.
    const std::vector<filter_case> cases = {
        {"Q only",
         {"--types", "Q"},
         [&](std::uint8_t b) { return letter(b) == 'Q' || !is_known(b); }},
        {"k and l, any case",
         {"--types", "kL"},
         [&](std::uint8_t b) { return letter(b) == 'K' || letter(b) == 'L' || !is_known(b); }},
        {"good only", {"--good-only"}, [](std::uint8_t b) { return (b & BAD_CRC_FLAG) == 0; }},
        {"good Q only",
         {"--types", "Q", "--good-only"},
         [&](std::uint8_t b) {
             return (b & BAD_CRC_FLAG) == 0 && (letter(b) == 'Q' || !is_known(b));
         }},
    };
    for (const filter_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--format", "jsonl", path});
        const program_result run = run_program("zanvik-decode", args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<double> expected;
        // Blocks are collected in file order, so comparing the lists also catches records that are
        // repeated or out of order.
        for (std::size_t block = 1; block <= file_blocks(); ++block) {
            if (c.admits(byte0(block))) {
                expected.push_back(static_cast<double>(block));
            }
        }
        std::vector<double> numbers;
        for (const json_value& record : parse_records(run.out)) {
            numbers.push_back(record.at("block").get<double>());
        }
        EXPECT_EQ(numbers, expected);
    }
}

TEST_F(decode_file_test, csv_has_unique_readable_columns_and_one_row_per_housekeeping_block) {
    const std::string path = log(30, {"--flip-every", "4"});
    // No --format is given, so this also checks that CSV is the default.
    const program_result run = run_program("zanvik-decode", {path});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = split_lines(run.out);
    ASSERT_FALSE(lines.empty());
    const std::vector<std::string> header = csv_fields(lines[0]);
    EXPECT_EQ(header.size(), 3u + 32 + 22 + 31 + 24);
    // A set drops duplicates, so equal sizes mean that no two columns share a name.
    EXPECT_EQ(std::set<std::string>(header.begin(), header.end()).size(), header.size());
    EXPECT_EQ(header[0], "Block");
    EXPECT_NE(std::find(header.begin(), header.end(), "Power/Voltage/BCR in"), header.end());
    std::size_t q_blocks = 0;
    for (std::size_t block = 1; block <= file_blocks(); ++block) {
        q_blocks += letter_is_q(byte0(block)) ? 1 : 0;
    }
    // One line for the header and one for each Q block. Unlike JSON Lines, the CSV has no rows for
    // text blocks.
    ASSERT_EQ(lines.size(), 1 + q_blocks);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> row = csv_fields(lines[i]);
        ASSERT_EQ(row.size(), header.size()) << lines[i];
        EXPECT_EQ(row[1], "Q");
        // The first column is the block number, which leads back to the flag in the log even
        // though the rows skip blocks.
        EXPECT_EQ(row[2], (byte0(std::stoul(row[0])) & BAD_CRC_FLAG) ? "Fail" : "OK");
    }
}

TEST_F(decode_file_test, a_trailing_partial_block_is_reported_and_not_decoded) {
    const std::string path = log(3);
    // The extra bytes are all Q, so a decoder that took the remainder for a block would find a
    // housekeeping type and give a fourth record.
    write_file(path, file + std::string(100, 'Q'));
    const program_result run = run_program("zanvik-decode", {"--format", "jsonl", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(parse_records(run.out).size(), 3u);
    EXPECT_NE(run.err.find("partial block of 100 bytes"), std::string::npos) << run.err;
}

TEST_F(decode_file_test, texts_are_utf8_of_windows_1252_and_escaped_or_quoted) {
    sim_block text{};
    text[0] = 'K';
    // The text goes in after the type letter, which is itself the first character of the line. A
    // space ends each hex escape, as a following hex digit would be read as part of it.
    put_text(text, 1, "\xB0 \x80 \"q\" \\ \x01 \x81");
    sim_block housekeeping{};
    housekeeping[0] = 'Q';
    put_text(housekeeping, 1, "a,b \"c\"");
    const std::string path = directory + "/crafted.DAT";
    ASSERT_TRUE(write_log_file(path, std::vector<sim_block>{text, housekeeping}));

    const program_result json = run_program("zanvik-decode", {"--format", "jsonl", path});
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<json_value> records = parse_records(json.out);
    ASSERT_EQ(records.size(), 2u);
    // In Windows-1252 0xB0 is U+00B0 and 0x80 is the euro sign, U+20AC; 0x81 has no character
    // there and comes out as U+0081. The control byte 0x01 compares equal because the parser has
    // undone its JSON escape.
    EXPECT_EQ(records[0].at("lines").at(0).get<std::string>(),
              "K\xC2\xB0 \xE2\x82\xAC \"q\" \\ \x01 \xC2\x81");
    EXPECT_EQ(
        records[1].at("fields").at("status").at(std::to_string(STATUS_TEXT)).get<std::string>(),
        "Qa,b \"c\"");

    const program_result csv = run_program("zanvik-decode", {path});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> lines = split_lines(csv.out);
    // The header and the Q block only; the K block gives no row.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(csv_fields(lines[1])[3], "Qa,b \"c\"");
    // The parsed field shows only that the value survives. This looks at the raw line, where the
    // comma requires quotes around the field and each inner quote is doubled.
    EXPECT_NE(lines[1].find("\"Qa,b \"\"c\"\"\""), std::string::npos);
}

}  // namespace
