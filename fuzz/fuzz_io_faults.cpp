// SPDX-License-Identifier: GPL-3.0-or-later
// The file readers and writers that outside files reach, on a disk that
// fails where the input says (platform/io_faults.h, and SQLite's own calls
// through tests/support/sqlite_io_faults.h): the settings file, the decode
// tool's input and output, the archive's back-fill, and the broker
// credentials file.
//
// Input: a first byte choosing the part, then for
//  - settings: the kind of file (a regular one of the input's bytes, a FIFO,
//    a directory, one over the size bound, a link, none in a missing
//    directory), the call to fail and how, then reads and writes;
//  - decode: the format, whether the log comes as a file or a pipe, a failure
//    of the output at a byte (a reader gone, a full disk, a file too large,
//    a failing drive) or of the input's Nth open or read, then the log's
//    bytes, and how many times they are repeated;
//  - archive: the archive file (a new one, or the input's bytes), the write
//    or read to fail and how, then the log's bytes;
//  - credentials: the file's permissions and kind (a regular file, a FIFO, a
//    directory, none, one too large), then its text.
//
// Promises checked: a settings write that fails says why and leaves the file
// as it was, with no temporary file beside it; a file that is not a regular
// one, or is over the bound, reads as missing and is never written over; a
// decode whose output fails says why (a reader gone: nothing) and has
// written a first part of the whole output; a failed read is never a quiet
// short output; a back-fill that fails says why in a line, and the archive
// then takes the whole log, each block once; credentials are read from a
// private regular file only, as its text holds them, and a refused file is
// named.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "archive/sqlite_connection.h"
#include "common/block.h"
#include "decode_archive.h"
#include "decode_file.h"
#include "decode_options.h"
#include "net/credentials.h"
#include "platform/io_faults.h"
#include "platform/profile.h"
#include "platform/profile_internal.h"
#include "support/sqlite_io_faults.h"
#include "target_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int errors[] = {ENOSPC, EFBIG, EIO, EINTR};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void put_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The fault the input chooses: a call, its number and its errno, or a short
// write before the error.
io_fault chosen_fault(FuzzedDataProvider& input) {
    io_fault fault;
    fault.call = static_cast<io_call>(input.ConsumeIntegralInRange<int>(0, 4));
    fault.nth = input.ConsumeIntegralInRange<unsigned>(1, 6);
    fault.error = errors[input.ConsumeIntegralInRange<std::size_t>(0, std::size(errors) - 1)];
    fault.short_write = fault.call == io_call::write && input.ConsumeBool();
    fault.short_bytes = fault.short_write ? input.ConsumeIntegralInRange<std::size_t>(1, 64) : 0;
    // A signal interrupts one call: an EINTR on every call after the Nth is
    // not a fault the system makes, and every reader rightly tries again.
    const bool persistent = input.ConsumeBool();
    fault.persistent = persistent && fault.error != EINTR;
    return fault;
}

// ---- The settings file ----

enum class file_kind { regular, fifo, directory, oversized, link, missing_directory, count };

constexpr const char* names[] = {"General", "COM", "Port", "Speed", "Zanvik Dir", " Main "};

std::string pick_name(FuzzedDataProvider& input) {
    return names[input.ConsumeIntegralInRange<std::size_t>(0, std::size(names) - 1)];
}

std::size_t files_in(const std::string& directory) {
    std::error_code ignored;
    std::size_t count = 0;
    for (fs::directory_iterator it(directory, ignored), end; it != end; it.increment(ignored)) {
        ++count;
    }
    return count;
}

// Makes the settings file as the input says; whether it is one a write may
// replace (a regular file, or none).
bool make_settings(FuzzedDataProvider& input, file_kind kind, const std::string& directory,
                   const std::string& path) {
    switch (kind) {
        case file_kind::regular:
            put_file(path, input.ConsumeRandomLengthString(512));
            return true;
        case file_kind::fifo:
            fuzz::check(::mkfifo(path.c_str(), 0600) == 0, "the FIFO is made");
            return false;
        case file_kind::directory:
            fs::create_directory(path);
            return false;
        case file_kind::oversized:
            put_file(path, "[General]\nPort=1\n");
            fs::resize_file(path, PROFILE_MAX_BYTES + 1 + input.ConsumeIntegral<std::uint8_t>());
            return false;
        case file_kind::link:
            put_file(directory + "/target.INI", input.ConsumeRandomLengthString(256));
            fs::create_symlink("target.INI", path);
            return true;
        default:
            return true;
    }
}

void settings(FuzzedDataProvider& input) {
    const std::string root = fuzz::fresh_directory("settings");
    const auto kind = static_cast<file_kind>(
        input.ConsumeIntegralInRange<int>(0, static_cast<int>(file_kind::count) - 1));
    const std::string directory =
        kind == file_kind::missing_directory ? root + "/made/on/demand" : root;
    set_profile_directory(directory);
    const std::string path = directory + "/FUZZ.INI";
    const bool replaceable = make_settings(input, kind, directory, path);
    const io_fault fault = chosen_fault(input);
    for (int step = 0; step < 4 && input.remaining_bytes() > 0; ++step) {
        const std::string section = pick_name(input);
        const std::string key = pick_name(input);
        if (input.ConsumeBool()) {
            std::string value = input.ConsumeRandomLengthString(24);
            for (char& c : value) {
                c = c == '\r' || c == '\n' || c == '\0' ? ' ' : c;  // a value a write takes
            }
            const std::string before = replaceable ? contents(path) : "";
            const std::size_t files = files_in(directory);
            std::string reason;
            arm_io_fault(fault);
            const bool taken =
                write_private_profile_string(section, key, value, "FUZZ.INI", reason);
            clear_io_faults();
            if (!replaceable) {
                fuzz::check(!taken && !reason.empty(), "a file that is not one is never written");
                continue;
            }
            if (taken) {
                fuzz::check(get_private_profile_string(section, key, "", "FUZZ.INI") == trim(value),
                            "a write taken reads back: " + value);
            } else {
                fuzz::check(!reason.empty(), "a failed write says why");
                fuzz::check(kind == file_kind::missing_directory || contents(path) == before,
                            "a failed write leaves the file as it was");
                fuzz::check(kind == file_kind::missing_directory || files_in(directory) == files,
                            "a failed write leaves no temporary file");
            }
        } else {
            arm_io_fault(fault);
            const std::string text = get_private_profile_string(section, key, "none", "FUZZ.INI");
            const unsigned number = get_private_profile_int(section, key, 7, "FUZZ.INI");
            clear_io_faults();
            fuzz::check(replaceable || (text == "none" && number == 7),
                        "a file that is not one reads as missing");
            fuzz::check(replaceable || !profile_file_problem("FUZZ.INI").empty(),
                        "a file that is not one is told");
        }
    }
    set_profile_directory(fuzz::scratch_directory());
    fuzz::remove_tree(root);
}

// ---- The decode tool's input and output ----

// An output that takes `room` bytes, then fails with `error`.
struct failing_output {
    std::string bytes;
    std::size_t room = 0;
    int error = 0;
};

ssize_t write_failing(void* cookie, const char* bytes, std::size_t size) {
    auto& out = *static_cast<failing_output*>(cookie);
    const std::size_t taken = std::min(size, out.room - std::min(out.room, out.bytes.size()));
    out.bytes.append(bytes, taken);
    if (taken < size) {
        errno = out.error;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

using fuzz::run_output;

// The run with its output into memory, or into a failing output when one is given.
run_output decode(const decode_options& options, failing_output* failing) {
    if (failing == nullptr) {
        return fuzz::capture(
            [&](std::FILE* out, std::FILE* err) { return decode_file(options, out, err); });
    }
    cookie_io_functions_t calls{};
    calls.write = write_failing;
    std::FILE* out = ::fopencookie(failing, "w", calls);
    run_output result =
        fuzz::capture([&](std::FILE*, std::FILE* err) { return decode_file(options, out, err); });
    std::fclose(out);
    result.out = failing->bytes;
    return result;
}

// The log's bytes as a file, or in a pipe read as "/dev/fd/N" (they fit in
// its buffer); the pipe's read end is closed by the caller.
std::string make_input(const std::string& bytes, bool pipe_input, int& pipe_end) {
    pipe_end = -1;
    if (!pipe_input) {
        const std::string path = fuzz::scratch_directory() + "/faults.DAT";
        put_file(path, bytes);
        return path;
    }
    pipe_end = fuzz::pipe_holding(bytes);
    return "/dev/fd/" + std::to_string(pipe_end);
}

run_output decode_bytes(decode_options options, const std::string& bytes, bool pipe_input,
                        failing_output* failing) {
    int pipe_end = -1;
    options.input_file = make_input(bytes, pipe_input, pipe_end);
    const run_output result = decode(options, failing);
    if (pipe_end >= 0) {
        ::close(pipe_end);
    }
    return result;
}

void decode_faults(FuzzedDataProvider& input) {
    decode_options options;
    options.format = input.ConsumeBool() ? output_format::jsonl : output_format::csv;
    const bool pipe_input = input.ConsumeBool();
    const int how = input.ConsumeIntegralInRange<int>(0, 3);
    const std::size_t room = input.ConsumeIntegralInRange<std::size_t>(0, 4096);
    const unsigned nth_call = input.ConsumeIntegralInRange<unsigned>(1, 8);
    const bool failed_open = input.ConsumeBool();
    const int error = errors[input.ConsumeIntegralInRange<std::size_t>(0, 2)];
    // The log's bytes over and over: a long output, which fails part way.
    const int copies = input.ConsumeIntegralInRange<int>(1, 32);
    const std::string once = input.ConsumeRemainingBytesAsString();
    std::string bytes;
    for (int copy = 0; copy < copies; ++copy) {
        bytes += once;
    }
    const run_output clean = decode_bytes(options, bytes, pipe_input, nullptr);
    fuzz::check(clean.status == 0, "a log decodes: " + clean.err);
    if (how == 0) {
        // --follow tails a file as it grows: a pipe is refused up front.
        options.follow = true;
        if (pipe_input) {
            const run_output refused = decode_bytes(options, bytes, true, nullptr);
            fuzz::check(refused.status == 1 && refused.out.empty() &&
                            refused.err.find("--follow needs a regular FILE") != std::string::npos,
                        "--follow on a pipe is refused: " + refused.err);
        }
        return;
    }
    if (how == 1) {
        // A failing open or read of the input (a drive, a network file system).
        io_fault fault;
        fault.call = failed_open ? io_call::open : io_call::read;
        fault.nth = nth_call;
        fault.error = EIO;
        arm_io_fault(fault);
        const run_output failed = decode_bytes(options, bytes, pipe_input, nullptr);
        clear_io_faults();
        fuzz::check(failed.status == 0 ? failed.out == clean.out : !failed.err.empty(),
                    "a failed read is told, never a quiet short output: " + failed.err);
        return;
    }
    failing_output failing;
    failing.room = room;
    failing.error = how == 2 ? EPIPE : error;
    const run_output failed = decode_bytes(options, bytes, pipe_input, &failing);
    fuzz::check(clean.out.compare(0, failed.out.size(), failed.out) == 0,
                "what an output took is the first part of the whole output");
    if (clean.out.size() <= room) {
        fuzz::check(failed.status == 0 && failed.out == clean.out, "an output with room is whole");
    } else if (how == 2) {
        fuzz::check(failed.status == 0 && failed.err.find("cannot write") == std::string::npos,
                    "a reader gone ends the run quietly: " + failed.err);
    } else {
        fuzz::check(failed.status == 1 &&
                        failed.err.find("cannot write the output: " +
                                        std::string(std::strerror(error))) != std::string::npos,
                    "a failed output is told with its reason: " + failed.err);
    }
}

// ---- The archive's back-fill ----

const std::string& empty_archive() {
    static const std::string path = [] {
        const std::string directory = fuzz::fresh_directory("empty-archive");
        const std::string file = directory + "/empty.sqlite";
        decode_options made;
        made.archive = true;
        made.archive_db = file;
        made.station = "north";
        const std::string log = directory + "/none.DAT";
        put_file(log, "");
        made.input_files = {log};
        made.input_file = log;
        std::FILE* sink = std::fopen("/dev/null", "w");
        decode_archive(made, sink, sink);
        std::fclose(sink);
        return file;
    }();
    return path;
}

// Whole blocks of the input, each made unique by its number.
std::string log_of(const std::string& bytes) {
    std::string log;
    const std::size_t blocks = std::min<std::size_t>(bytes.size() / 16 + 1, 24);
    for (std::size_t n = 0; n < blocks; ++n) {
        std::string block(DATA_BLOCK_SIZE, '\0');
        for (std::size_t i = 0; i < DATA_BLOCK_SIZE; ++i) {
            block[i] = bytes.empty() ? static_cast<char>(i) : bytes[(n * 16 + i) % bytes.size()];
        }
        block[0] = "QKLMNY"[n % 6];
        block[1] = static_cast<char>(n);
        block[2] = static_cast<char>(n >> 8);
        log += block;
    }
    return log;
}

std::int64_t stored_blocks(const std::string& path) {
    try {
        const std::unique_ptr<sql_connection> db = open_sqlite(path);
        std::unique_ptr<sql_statement> query = db->prepare("SELECT count(*) FROM block");
        return query->step() ? query->column_int(0) : -1;
    } catch (const sql_error&) {
        return -1;
    }
}

run_output fill(const decode_options& options) {
    return fuzz::capture(
        [&](std::FILE* out, std::FILE* err) { return decode_archive(options, out, err); });
}

void archive_faults(FuzzedDataProvider& input) {
    const std::string directory = fuzz::fresh_directory("archive");
    decode_options options;
    options.archive = true;
    options.archive_db = directory + "/archive.sqlite";
    options.station = "north";
    const bool foreign = input.ConsumeBool();
    io_fault fault;
    fault.call = input.ConsumeBool() ? io_call::write : io_call::read;
    fault.nth = input.ConsumeIntegralInRange<unsigned>(1, 64);
    fault.error = errors[input.ConsumeIntegralInRange<std::size_t>(0, 2)];
    fault.short_write = fault.call == io_call::write && input.ConsumeBool();
    fault.short_bytes = fault.short_write ? input.ConsumeIntegralInRange<std::size_t>(1, 4095) : 0;
    fault.persistent = input.ConsumeBool();
    if (foreign) {
        // A file of the input's bytes where the archive is: not a database.
        put_file(options.archive_db, input.ConsumeRandomLengthString(2048));
    } else {
        fs::copy_file(empty_archive(), options.archive_db);
    }
    const std::string log = directory + "/pass.DAT";
    const std::string bytes = log_of(input.ConsumeRemainingBytesAsString());
    put_file(log, bytes);
    options.input_files = {log};
    options.input_file = log;
    run_output failed;
    {
        const sqlite_faults::guard hooked;
        arm_io_fault(fault);
        failed = fill(options);
        clear_io_faults();
    }
    fuzz::check(failed.status == 0 || !failed.err.empty(), "a failed back-fill says why");
    const std::int64_t blocks = static_cast<std::int64_t>(bytes.size() / DATA_BLOCK_SIZE);
    if (failed.status == 0) {
        fuzz::check(stored_blocks(options.archive_db) == blocks,
                    "a back-fill that succeeds stores every block");
    }
    const run_output again = fill(options);
    if (foreign) {
        // Bytes that are no archive, or a damaged one, are refused with the reason.
        fuzz::check(again.status == 0 || !again.err.empty(), "a file that is no archive is told");
        fuzz::remove_tree(directory);
        return;
    }
    fuzz::check(again.status == 0, "the archive takes the log after a failure: " + again.err);
    fuzz::check(stored_blocks(options.archive_db) == blocks,
                "after a failure the archive holds each block once");
    fuzz::remove_tree(directory);
}

// ---- The broker credentials file ----

void credentials(FuzzedDataProvider& input) {
    const std::string directory = fuzz::fresh_directory("credentials");
    const std::string path = directory + "/broker.secret";
    static constexpr mode_t modes[] = {0600, 0400, 0640, 0604, 0620, 0602};
    const mode_t mode = modes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(modes) - 1)];
    const int kind = input.ConsumeIntegralInRange<int>(0, 4);
    std::string text = input.ConsumeRemainingBytesAsString();
    switch (kind) {
        case 1:
            fuzz::check(::mkfifo(path.c_str(), mode) == 0, "the FIFO is made");
            break;
        case 2:
            fs::create_directory(path);
            break;
        case 3:
            break;  // none
        default:
            if (kind == 4) {
                text += std::string(4097, 'x');  // past the bound of a credentials file
            }
            put_file(path, text);
            ::chmod(path.c_str(), mode);
            break;
    }
    mqtt_credentials taken;
    std::string error;
    if (read_credentials(path, taken, error)) {
        mqtt_credentials parsed;
        fuzz::check(kind == 0 && (mode & 077) == 0 && text.size() <= 4096,
                    "credentials are read from a private regular file only");
        fuzz::check(parse_credentials(text, parsed) && parsed.user == taken.user &&
                        parsed.password == taken.password,
                    "the credentials read are those of the file's text");
    } else {
        fuzz::check(error.find(path) != std::string::npos, "a refused file is named: " + error);
    }
    fuzz::remove_tree(directory);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TMPDIR", fuzz::scratch_directory().c_str(), 1);
    set_profile_directory(fuzz::scratch_directory());
    empty_archive();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    FuzzedDataProvider input(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            settings(input);
            break;
        case 1:
            decode_faults(input);
            break;
        case 2:
            archive_faults(input);
            break;
        default:
            credentials(input);
            break;
    }
    return 0;
}
