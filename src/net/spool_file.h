// SPDX-License-Identifier: GPL-3.0-or-later
// The spool: messages that could not go to the broker yet, kept on disk in
// the order they were handed over, so that neither a broker outage nor a
// restart of the program loses them. New messages are appended; replay reads
// from the front; once everything read has been taken by the broker the file
// is emptied. The file is bounded: a message that would pass the limit is
// refused and counted, and the log file stays the record of truth.
//
// One program at a time owns a spool file (an exclusive lock on it). The
// file starts with a header line; a record is a mark, the length and CRC-32
// of the serialised message, and the message. A record cut short by a crash
// is dropped at the next start; a damaged record (its checksum, length or
// mark wrong) is reported with its position and skipped, and the records
// after it are found again by their marks and replayed. A spool of the
// earlier format (length and message) is converted when it is opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "publish/publish_channel.h"

inline constexpr std::size_t SPOOL_HEADER_SIZE = 8;

class spool_file {
public:
    spool_file() = default;
    spool_file(const spool_file&) = delete;
    spool_file& operator=(const spool_file&) = delete;
    ~spool_file();

    // Opens (creating) and locks the file; counts what an earlier run left.
    bool open(const std::string& path, std::uint64_t limit_bytes, std::string& error);
    void close();
    bool is_open() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // False when the limit would be passed or the disk refuses the write;
    // problem() then says which.
    bool append(const publish_message& message);
    // The last thing that went wrong: the bound reached ("the spool is full
    // (256 MB)"), the disk full, a damaged record skipped; "" when none.
    const std::string& problem() const { return problem_; }
    // Every damaged record found and skipped, in order, one line each.
    const std::vector<std::string>& damage() const { return damage_; }
    // The next message not yet read, or nothing at the end.
    std::optional<publish_message> read_next();
    // Messages appended and not yet read.
    std::uint64_t unread_count() const { return unread_; }
    bool empty() const { return unread_ == 0; }
    // Bytes of records (the header not counted).
    std::uint64_t size_bytes() const {
        return size_ > SPOOL_HEADER_SIZE ? size_ - SPOOL_HEADER_SIZE : 0;
    }
    // Empties the file once everything in it has been read and taken.
    void clear();
    // Replaces the file's content with these messages followed by what is
    // still unread (used when stopping: messages sent but never acknowledged
    // go back in front).
    bool rewrite_with_front(const std::vector<publish_message>& front);

private:
    bool scan_existing();
    bool convert_old_records(std::uint64_t size);
    bool read_record_at(std::uint64_t offset, publish_message& message, std::uint64_t& next);
    std::uint64_t next_record_after(std::uint64_t offset);
    bool whole_length_at(std::uint64_t offset, std::uint64_t end);
    void note_damage(std::uint64_t from, std::uint64_t to);

    int fd_ = -1;
    std::string path_;
    std::uint64_t limit_ = 0;
    std::uint64_t size_ = 0;         // bytes of the header and whole records
    std::uint64_t file_end_ = 0;     // what may be read (at the start: the file's size)
    std::uint64_t read_offset_ = 0;  // the first unread record
    std::uint64_t unread_ = 0;
    std::string problem_;
    std::vector<std::string> damage_;
};

// The spool file's bytes for one message, and back (for tests and replay).
std::string serialise_message(const publish_message& message);
bool deserialise_message(const std::string& bytes, publish_message& message);
// The bytes one message takes in the spool file, and the file's header.
std::size_t spool_record_size(const publish_message& message);
// The CRC-32 that guards each record.
std::uint32_t spool_checksum(std::string_view bytes);
