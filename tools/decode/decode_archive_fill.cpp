// SPDX-License-Identifier: GPL-3.0-or-later
// Back-filling log files: every block of every FILE decoded with the
// viewer's own decoders and stored, in transactions of a second's work,
// with a progress line on a terminal. A batch is stored on a thread of its
// own while the next is read and decoded (batch_storer.h).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#include "archive/archive_store.h"
#include "archive/archive_trouble.h"
#include "archive/batch_storer.h"
#include "archive/block_clock.h"
#include "decode_archive.h"
#include "decode_archive_block.h"
#include "decode_report.h"
#include "decode_session.h"
#include "net/mqtt_link.h"
#include "recording/playback.h"
#include "recording/recording_state.h"

namespace {

using fill_clock = std::chrono::steady_clock;

// A transaction is committed at least this often, and at most this many
// blocks wait for it.
constexpr auto COMMIT_EVERY = std::chrono::seconds(1);
constexpr std::size_t BATCH_LIMIT = 8192;
constexpr std::size_t READ_BUFFER_BYTES = 64 * 1024;

// "12000/65535 blocks, 5400 blocks/s, 0:10 left" on a terminal, redrawn a
// few times a second.
class fill_progress {
public:
    fill_progress(std::FILE* err, std::uint64_t total)
        : err_(err), total_(total), shown_(isatty(fileno(err)) != 0), start_(fill_clock::now()) {}
    // Called for every block, but it draws at most four times a second, and only when err is a
    // terminal.
    void step(std::uint64_t done) {
        const fill_clock::time_point now = fill_clock::now();
        if (!shown_ || now - last_ < std::chrono::milliseconds(250)) {
            return;
        }
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        // With 10000 of 65000 blocks done in 2 s the rate is 5000 blocks/s, and the 55000 left
        // take 11 s, shown as 0:11. A file that grows after total_ was counted can push done past
        // it; std::min then gives 0 left, where the unsigned subtraction would wrap.
        const auto left = rate > 0
                              ? static_cast<long long>(
                                    static_cast<double>(total_ - std::min(done, total_)) / rate)
                              : 0;
        std::fprintf(err_, "\r%llu/%llu blocks, %.0f blocks/s, %lld:%02lld left ",
                     static_cast<unsigned long long>(done), static_cast<unsigned long long>(total_),
                     rate, left / 60, left % 60);
        std::fflush(err_);
        drawn_ = true;
    }
    // Wipes the progress line so that the next message starts on an empty one. Clearing drawn_
    // makes a second call do nothing, until step() draws again for the next file.
    void end() {
        if (drawn_) {
            std::fputs("\r\033[K", err_);
            drawn_ = false;
        }
    }

private:
    std::FILE* err_;
    std::uint64_t total_;
    bool shown_;
    bool drawn_ = false;
    fill_clock::time_point start_;
    fill_clock::time_point last_{};
};

// The counts of one file. The number of blocks is counted as they are read; added and duplicates
// are differences of the storer's running totals.
struct fill_counts {
    std::uint64_t blocks = 0;
    std::uint64_t added = 0;
    std::uint64_t duplicates = 0;
};

// One filler serves all the files of a run, so the spare blocks and the time of the last
// submission carry over from file to file. The storer, the progress line and the count of blocks
// done are references to the caller's objects and must outlive it.
class file_filler {
public:
    file_filler(batch_storer& storer, const std::string& location, const std::string& station,
                fill_progress& progress, std::uint64_t& done)
        : storer_(storer),
          location_(location),
          station_(station),
          progress_(progress),
          done_(done) {}

    // False with a message on a file or database error.
    bool fill(const std::string& path, fill_counts& counts, std::string& error);

private:
    void store_timed(bool force);

    batch_storer& storer_;
    std::string location_;
    std::string station_;
    fill_progress& progress_;
    std::uint64_t& done_;
    archived_block take_spare(const std::uint8_t* bytes);

    // Blocks that have come out of the block_clock and wait for store_timed() to submit them.
    std::vector<archived_block> timed_;
    // Blocks stored already, kept for their buffers: a housekeeping
    // block's hundred fields are not allocated again for every block.
    std::vector<archived_block> returned_, spare_housekeeping_, spare_other_;
    fill_clock::time_point committed_ = fill_clock::now();
};

// Submits the waiting blocks once there are 8192 of them or a second has passed since the last
// submission; force skips both conditions, for the end of a file. An empty batch is never
// submitted. Each submission first collects the blocks the storer has finished with and sorts them
// into the two spare lists, so take_spare() can reuse them.
void file_filler::store_timed(bool force) {
    if (timed_.empty() ||
        (!force && timed_.size() < BATCH_LIMIT && fill_clock::now() - committed_ < COMMIT_EVERY)) {
        return;
    }
    storer_.spare(returned_);
    for (archived_block& block : returned_) {
        (block.fields.empty() ? spare_other_ : spare_housekeeping_).push_back(std::move(block));
    }
    returned_.clear();
    storer_.submit(timed_);
    committed_ = fill_clock::now();
}

// Takes a used block with its buffers, or a new one when the list is empty. The first byte chooses
// the list: 'Q' takes from the blocks that came back with fields, so their allocations serve
// again. The times, best and work.ready are reset here because fill() does not set them itself
// before it prepares the block; the bytes, the decoded part, the station and the source are
// written anew there.
archived_block file_filler::take_spare(const std::uint8_t* bytes) {
    std::vector<archived_block>& spare = bytes[0] == 'Q' ? spare_housekeeping_ : spare_other_;
    if (spare.empty()) {
        return {};
    }
    archived_block block = std::move(spare.back());
    spare.pop_back();
    block.time_ms = 0;
    block.time_derived = false;
    block.best.reset();
    block.work.ready = false;
    return block;
}

// Seconds and nanoseconds as whole milliseconds: 1700000000 s and 250000000 ns give 1700000000250.
std::int64_t modification_ms(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

// Runs one file through a decode session of its own: each block is read, decoded, captured,
// prepared and given to the clock, which passes it on to timed_. Blocks submitted before an error
// are not taken back. The database errors caught here come back as a message, like the file
// errors.
bool file_filler::fill(const std::string& path, fill_counts& counts, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    struct stat info {};
    // The order matters: fstat is reached only with an open file, and a directory or a pipe, which
    // fopen may accept, is turned away as not a log file.
    if (file == nullptr || ::fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot read " + path + ": " +
                (file == nullptr ? std::strerror(errno) : "not a log file");
        if (file != nullptr) {
            std::fclose(file);
        }
        return false;
    }
    // Read 64 KiB at a time: through the default buffer a block at a time
    // is a system call every eight blocks (a megabyte read cost more).
    std::setvbuf(file, nullptr, _IOFBF, READ_BUFFER_BYTES);
    decode_session session;
    session_setup setup;
    if (!start_session(session, setup, error)) {
        std::fclose(file);
        error = "cannot start the decoders: " + error;
        return false;
    }
    std::error_code ignored;
    // The source name is absolute and free of dot parts, so a file named as a.log or ./a.log from
    // the same directory gets the same name. Symbolic links are not resolved.
    const std::string source = std::filesystem::absolute(path, ignored).lexically_normal().string();
    block_clock clock;
    std::uint8_t bytes[DATA_BLOCK_SIZE];
    bool ok = true;
    // The storer counts over the whole run, so this file's share is what the totals grow by from
    // here.
    const std::uint64_t added_before = storer_.added();
    const std::uint64_t duplicates_before = storer_.duplicates();
    try {
        // Blocks are numbered from 1. The loop ends at the first short read, so an incomplete
        // block at the end of the file is neither stored nor counted.
        for (std::uint64_t number = 1;
             std::fread(bytes, 1, DATA_BLOCK_SIZE, file) == DATA_BLOCK_SIZE; ++number) {
            // The decoders work on the shared intake and recording state: the bytes and the
            // position have to be in place before show_played_block(), and the capture has to
            // follow it before the next block replaces the decoded record.
            std::memcpy(intake.rx_block, bytes, DATA_BLOCK_SIZE);
            recording.playback_position = static_cast<std::uint32_t>(number);
            show_played_block();
            archived_block block = take_spare(bytes);
            capture_archived_block(session, bytes, block);
            block.station = station_;
            block.source = source_kind::file;
            block.source_name = source;
            block.source_block = number;
            // Must come before clock.add(), which takes the block away by move.
            storer_.prepare(block);
            clock.add(std::move(block), timed_);
            ++counts.blocks;
            progress_.step(++done_);
            store_timed(false);
        }
        // The order is needed: finish() gets the file's modification time and the last chance to
        // add to timed_, the forced store submits what is there, and drain() has to return before
        // the totals are read, since the storing goes on in another thread.
        clock.finish(modification_ms(info), timed_);
        store_timed(true);
        storer_.drain();
        counts.added = storer_.added() - added_before;
        counts.duplicates = storer_.duplicates() - duplicates_before;
    } catch (const sql_error& e) {
        error = archive_trouble_message(location_, e);
        ok = false;
    }
    // A short read ends the loop both at the end of the file and on a read error; only ferror
    // tells them apart.
    if (ok && std::ferror(file) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        ok = false;
    }
    std::fclose(file);
    end_session(session);
    return ok;
}

// The total for the progress line. The division drops an incomplete last block, as the reading
// loop does, and a file that cannot be examined counts as none; fill() reports it later.
std::uint64_t total_blocks(const std::vector<std::string>& files) {
    std::uint64_t total = 0;
    for (const std::string& file : files) {
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0) {
            total += static_cast<std::uint64_t>(info.st_size) / DATA_BLOCK_SIZE;
        }
    }
    return total;
}

}  // namespace

std::string archive_location_of(const decode_options& options) {
    return options.archive_db.empty() ? default_archive_path() : options.archive_db;
}

std::string archive_station_of(const decode_options& options) {
    return options.station.empty() ? host_station_name() : options.station;
}

// Answers a query when one is given, otherwise back-fills the files in order. Returns 1 when the
// archive cannot be opened or any file failed, even if others were stored.
int decode_archive(const decode_options& options, std::FILE* out, std::FILE* err) {
    if (options.archive_query()) {
        return archive_query(options, out, err);
    }
    const std::string location = archive_location_of(options);
    std::unique_ptr<archive_store> store;
    try {
        store = archive_store::open(location, true);
        // A power loss during a back-fill may cost its last transactions,
        // never the archive: WAL keeps it whole, and a run again adds them.
        store->set_durable_commits(false);
    } catch (const sql_error& e) {
        report(err, archive_trouble_message(location, e));
        return 1;
    }
    fill_progress progress(err, total_blocks(options.input_files));
    std::uint64_t done = 0;
    // Declared after the store it refers to, so it is destroyed first.
    batch_storer storer(*store);
    file_filler filler(storer, location, archive_station_of(options), progress, done);
    int status = 0;
    for (const std::string& file : options.input_files) {
        fill_counts counts;
        std::string error;
        const bool filled = filler.fill(file, counts, error);
        progress.end();
        if (!filled) {
            report(err, error);
            status = 1;
            // The start of the message tells whose failure it is: fill() begins its file and
            // decoder errors with these words, and such a file is skipped. Changing the wording
            // there means changing it here.
            if (error.rfind("cannot read ", 0) != 0 && error.rfind("cannot start ", 0) != 0) {
                break;  // the archive itself failed: the other files would fail too
            }
            continue;
        }
        std::fprintf(out, "%s: %llu blocks, %llu new, %llu already archived\n", file.c_str(),
                     static_cast<unsigned long long>(counts.blocks),
                     static_cast<unsigned long long>(counts.added),
                     static_cast<unsigned long long>(counts.duplicates));
    }
    return status;
}
