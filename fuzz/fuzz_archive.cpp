// SPDX-License-Identifier: GPL-3.0-or-later
// The archive over random log files: zanvik-decode's back-fill of one to
// three files (housekeeping blocks with random channel bytes and time
// stamps, whole-orbit blocks, text blocks and random bytes; now and then a
// missing file among them) into an SQLite archive, each file filled again
// as heard at the same or the other station, then the queries: a
// trend of a channel (samples or columns, CSV or JSON Lines), the passes and
// the export, over random spans.
//
// Input: operations and their arguments (FuzzedDataProvider). Every input
// starts from a copy of an empty archive made once, so that the schema is
// not built anew for each.
//
// Promises checked: a back-fill of a regular file succeeds and counts every
// whole block once, new or already archived; the same file again at the
// same station adds nothing; a missing file is told and the others are
// filled; a query either succeeds or says why; an export holds whole
// blocks only.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_store.h"
#include "common/block.h"
#include "decode_archive.h"
#include "decode_options.h"
#include "target_support.h"

namespace {

using block = std::array<std::uint8_t, DATA_BLOCK_SIZE>;

using fuzz::run_output;

run_output run(const decode_options& options) {
    return fuzz::capture(
        [&options](std::FILE* out, std::FILE* err) { return decode_archive(options, out, err); });
}

const std::string& empty_archive() {
    static const std::string path = [] {
        const std::string file = fuzz::scratch_directory() + "/empty.sqlite";
        archive_store::open(file, true);
        return file;
    }();
    return path;
}

void put(block& b, std::size_t offset, const std::string& text) {
    std::memcpy(b.data() + offset, text.data(), std::min(text.size(), DATA_BLOCK_SIZE - offset));
}

std::string digits(FuzzedDataProvider& input, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char>('0' + input.ConsumeIntegralInRange<int>(0, 9));
    }
    return text;
}

void random_bytes(FuzzedDataProvider& input, block& b, std::size_t from, std::size_t count) {
    const std::vector<std::uint8_t> bytes = input.ConsumeBytes<std::uint8_t>(count);
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(from));
}

block make_block(FuzzedDataProvider& input) {
    block b{};
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:  // housekeeping, its time stamp mostly well formed
            b[0] = input.ConsumeBool() ? 'Q' : 'Q' | BAD_CRC_FLAG;
            random_bytes(input, b, 1, 32);
            put(b, 455,
                digits(input, 2) + "/" + digits(input, 2) + "/" + digits(input, 2) + " " +
                    digits(input, 2) + ":" + digits(input, 2));
            random_bytes(input, b, 384, input.ConsumeIntegralInRange<std::size_t>(0, 128));
            break;
        case 1:  // whole-orbit data
            b[0] = 'O';
            put(b, 2, "Whole Orbit TLM");
            put(b, 37, digits(input, 3));
            put(b, 59, " " + digits(input, 3));
            random_bytes(input, b, 64, input.ConsumeIntegralInRange<std::size_t>(0, 391));
            break;
        case 2:  // a text block
            b[0] = static_cast<std::uint8_t>("KLMNY"[input.ConsumeIntegralInRange<int>(0, 4)]);
            random_bytes(input, b, 1, input.ConsumeIntegralInRange<std::size_t>(0, 80));
            break;
        default:
            random_bytes(input, b, 0, DATA_BLOCK_SIZE);
            break;
    }
    return b;
}

std::string write_log(FuzzedDataProvider& input, int number) {
    const std::string path =
        fuzz::scratch_directory() + "/archive/log" + std::to_string(number) + ".DAT";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    fuzz::check(out != nullptr, "the log file is written");
    const int blocks = input.ConsumeIntegralInRange<int>(0, 12);
    for (int i = 0; i < blocks; ++i) {
        const block b = make_block(input);
        std::fwrite(b.data(), 1, b.size(), out);
    }
    const std::vector<std::uint8_t> tail =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 2) * 100);
    std::fwrite(tail.data(), 1, tail.size(), out);
    std::fclose(out);
    return path;
}

std::uint64_t whole_blocks(const std::string& path) {
    struct stat info {};
    fuzz::check(::stat(path.c_str(), &info) == 0, "the log file is there");
    return static_cast<std::uint64_t>(info.st_size) / DATA_BLOCK_SIZE;
}

// "FILE: N blocks, A new, D already archived", for each file filled.
void check_fill_report(const std::string& report, const std::vector<std::string>& files,
                       bool again) {
    std::size_t at = 0;
    for (const std::string& file : files) {
        const std::string head = file + ": ";
        fuzz::check(report.compare(at, head.size(), head) == 0, "each file is reported");
        unsigned long long blocks = 0, added = 0, known = 0;
        fuzz::check(std::sscanf(report.c_str() + at + head.size(),
                                "%llu blocks, %llu new, %llu already archived", &blocks, &added,
                                &known) == 3,
                    "the report counts the blocks: " + report);
        fuzz::check(blocks == whole_blocks(file), "every whole block is counted");
        fuzz::check(added + known == blocks, "each block is new or archived already");
        fuzz::check(!again || added == 0, "a file filled again adds nothing");
        at = report.find('\n', at);
        fuzz::check(at != std::string::npos, "the report's lines end");
        ++at;
    }
}

const char* span_text(FuzzedDataProvider& input) {
    static const char* const spans[] = {"",     "-30d", "-1h",        "2026-01-01T00:00:00Z",
                                        "2099", "-0d",  "-99999999d", "1970-01-01T00:00:00Z",
                                        "x"};
    return spans[input.ConsumeIntegralInRange<std::size_t>(0, std::size(spans) - 1)];
}

void query(FuzzedDataProvider& input, const decode_options& archive) {
    static const char* const channels[] = {"Battery Volt", "Temp - Pan 1", "BCR O/P V",
                                           "no such channel", ""};
    decode_options o = archive;
    o.from = span_text(input);
    o.to = span_text(input);
    o.format = input.ConsumeBool() ? output_format::jsonl : output_format::csv;
    const std::string exported = fuzz::scratch_directory() + "/archive/OUT.DAT";
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            o.trend =
                channels[input.ConsumeIntegralInRange<std::size_t>(0, std::size(channels) - 1)];
            if (o.trend.empty()) {
                o.trend = input.ConsumeRandomLengthString(20);
            }
            if (input.ConsumeBool()) {
                o.columns = input.ConsumeIntegralInRange<unsigned>(0, 2000);
            }
            break;
        case 1:
            o.passes = true;
            break;
        default:
            o.export_file = exported;
            std::remove(exported.c_str());
            break;
    }
    const run_output result = run(o);
    fuzz::check(result.status == 0 || !result.err.empty(), "a failed query says why");
    if (!o.export_file.empty() && result.status == 0) {
        struct stat info {};
        fuzz::check(::stat(exported.c_str(), &info) != 0 || info.st_size % DATA_BLOCK_SIZE == 0,
                    "an export holds whole blocks");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::temporary_files_in_scratch();
    empty_archive();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string directory = fuzz::fresh_directory("archive");
    decode_options archive;
    archive.archive = true;
    archive.archive_db = directory + "/archive.sqlite";
    archive.station = input.ConsumeBool() ? "gs1" : "gs2";
    std::filesystem::copy_file(empty_archive(), archive.archive_db);
    // One back-fill of one to three files, then each file again as heard at
    // either station: a second station's copies of the same blocks.
    decode_options fill = archive;
    const int files = input.ConsumeIntegralInRange<int>(1, 3);
    for (int i = 0; i < files; ++i) {
        fill.input_files.push_back(write_log(input, i));
    }
    fill.input_file = fill.input_files.front();
    const bool missing = input.ConsumeIntegralInRange<int>(0, 7) == 0;
    if (missing) {
        fill.input_files.insert(fill.input_files.begin() + 1, directory + "/missing.DAT");
    }
    const run_output filled = run(fill);
    if (missing) {
        // The missing file is told and skipped; the others are filled.
        fuzz::check(filled.status == 1 && filled.err.find("missing.DAT") != std::string::npos,
                    "a missing log file is told: " + filled.err);
        fill.input_files.erase(fill.input_files.begin() + 1);
    } else {
        fuzz::check(filled.status == 0, "a back-fill of log files succeeds: " + filled.err);
    }
    check_fill_report(filled.out, fill.input_files, false);
    for (const std::string& file : fill.input_files) {
        if (!input.ConsumeBool()) {
            continue;
        }
        decode_options again = archive;
        const bool other_station = input.ConsumeBool();
        if (other_station) {
            again.station = archive.station == "gs1" ? "gs2" : "gs1";
        }
        again.input_files = {file};
        again.input_file = file;
        const run_output refilled = run(again);
        fuzz::check(refilled.status == 0, "a second back-fill succeeds: " + refilled.err);
        check_fill_report(refilled.out, again.input_files, !other_station);
    }
    for (int step = 0; step < 4 && input.remaining_bytes() > 0; ++step) {
        query(input, archive);
    }
    return 0;
}
