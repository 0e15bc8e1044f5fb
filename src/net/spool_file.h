// The spool: messages that could not go to the broker yet, kept on disk in
// the order they were handed over, so that neither a broker outage nor a
// restart of the program loses them. New messages are appended; replay reads
// from the front; once everything read has been taken by the broker the file
// is emptied. The file is bounded: a message that would pass the limit is
// refused and counted, and the log file stays the record of truth.
//
// One program at a time owns a spool file (an exclusive lock on it). A record
// is a length word and the serialised message, so a record cut short by a
// crash is recognised and dropped at the next start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "publish/publish_channel.h"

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

    // False when the limit would be passed or the disk refuses the write.
    bool append(const publish_message& message);
    // The next message not yet read, or nothing at the end.
    std::optional<publish_message> read_next();
    // Messages appended and not yet read.
    std::uint64_t unread_count() const { return unread_; }
    bool empty() const { return unread_ == 0; }
    std::uint64_t size_bytes() const { return size_; }
    // Empties the file once everything in it has been read and taken.
    void clear();
    // Replaces the file's content with these messages followed by what is
    // still unread (used when stopping: messages sent but never acknowledged
    // go back in front).
    bool rewrite_with_front(const std::vector<publish_message>& front);

private:
    bool scan_existing();
    bool read_record_at(std::uint64_t offset, publish_message& message, std::uint64_t& next);

    int fd_ = -1;
    std::string path_;
    std::uint64_t limit_ = 0;
    std::uint64_t size_ = 0;         // bytes of whole records
    std::uint64_t read_offset_ = 0;  // the first unread record
    std::uint64_t unread_ = 0;
};

// The spool file's bytes for one message, and back (for tests and replay).
std::string serialise_message(const publish_message& message);
bool deserialise_message(const std::string& bytes, publish_message& message);
