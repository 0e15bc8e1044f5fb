// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/spool_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/file_io.h"

namespace {

// A record longer than this is damage, not a message.
constexpr std::uint32_t MAX_RECORD = 16u << 20;
// Each record: this mark, the body's length, its CRC-32, the body. The mark
// lets reading find the next record after a damaged one.
constexpr std::uint32_t RECORD_MARK = 0x5A53A55Au;
constexpr std::size_t RECORD_HEAD = 12;
const std::string FILE_HEADER = "ZSPOOL2\n";  // SPOOL_HEADER_SIZE bytes
// How far a damaged stretch is searched for the next record, at a time.
constexpr std::size_t SEARCH_CHUNK = 64 * 1024;

void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void put_text(std::string& out, const std::string& text) {
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

struct reader {
    const std::string& bytes;
    std::size_t at = 0;

    bool u32(std::uint32_t& value) {
        if (bytes.size() - at < 4) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]))
                     << (8 * i);
        }
        at += 4;
        return true;
    }
    bool text(std::string& out) {
        std::uint32_t length = 0;
        if (!u32(length) || bytes.size() - at < length) {
            return false;
        }
        out.assign(bytes, at, length);
        at += length;
        return true;
    }
};

bool read_exact(int fd, std::uint64_t offset, void* into, std::size_t length) {
    auto* bytes = static_cast<char*>(into);
    while (length > 0) {
        const ssize_t got = file_pread(fd, bytes, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = file_write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::uint32_t get_u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string framed(const publish_message& message) {
    const std::string body = serialise_message(message);
    std::string record;
    put_u32(record, RECORD_MARK);
    put_u32(record, static_cast<std::uint32_t>(body.size()));
    put_u32(record, spool_checksum(body));
    record += body;
    return record;
}

// Where the bytes beyond the spool's bound or the disk's room went.
std::string append_refusal(const std::string& path, std::uint64_t limit, int error) {
    if (error == 0) {
        return "the spool is full (" + (limit >= (1u << 20) ? std::to_string(limit >> 20) + " MB)"
                                                            : std::to_string(limit) + " bytes)");
    }
    if (error == ENOSPC || error == EDQUOT) {
        return "the disk is full: " + path + " cannot grow";
    }
    return "cannot write the spool " + path + ": " + std::strerror(error);
}

}  // namespace

std::uint32_t spool_checksum(std::string_view bytes) {
    // CRC-32 (IEEE 802.3, reflected, as zlib computes it).
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::size_t spool_record_size(const publish_message& message) {
    return framed(message).size();
}

std::string serialise_message(const publish_message& message) {
    std::string out;
    out += message.retain ? '\1' : '\0';
    put_text(out, message.topic);
    put_text(out, message.payload);
    put_u32(out, static_cast<std::uint32_t>(message.properties.size()));
    for (const auto& [name, value] : message.properties) {
        put_text(out, name);
        put_text(out, value);
    }
    if (!message.fallback_topic.empty()) {
        put_text(out, message.fallback_topic);
    }
    return out;
}

bool deserialise_message(const std::string& bytes, publish_message& message) {
    if (bytes.empty()) {
        return false;
    }
    reader in{bytes, 1};
    message.retain = bytes[0] != '\0';
    std::uint32_t count = 0;
    if (!in.text(message.topic) || !in.text(message.payload) || !in.u32(count)) {
        return false;
    }
    message.properties.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::string value;
        if (!in.text(name) || !in.text(value)) {
            return false;
        }
        message.properties.emplace_back(std::move(name), std::move(value));
    }
    message.fallback_topic.clear();
    if (in.at < bytes.size() && !in.text(message.fallback_topic)) {
        return false;
    }
    return in.at == bytes.size();
}

spool_file::~spool_file() {
    close();
}

bool spool_file::open(const std::string& path, std::uint64_t limit_bytes, std::string& error) {
    close();
    const int fd = file_open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open the spool " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        error = "the spool " + path + " is in use by another program";
        return false;
    }
    fd_ = fd;
    path_ = path;
    limit_ = limit_bytes;
    if (!scan_existing()) {
        error = "cannot read the spool " + path + ": " + std::strerror(errno);
        close();
        return false;
    }
    return true;
}

void spool_file::close() {
    if (fd_ >= 0) {
        ::close(fd_);  // releases the lock
    }
    fd_ = -1;
    size_ = file_end_ = read_offset_ = unread_ = 0;
}

bool spool_file::read_record_at(std::uint64_t offset, publish_message& message,
                                std::uint64_t& next) {
    unsigned char head[RECORD_HEAD];
    if (offset + RECORD_HEAD > file_end_ || !read_exact(fd_, offset, head, sizeof head) ||
        get_u32(head) != RECORD_MARK) {
        return false;
    }
    const std::uint32_t length = get_u32(head + 4);
    if (length > MAX_RECORD || offset + RECORD_HEAD + length > file_end_) {
        return false;
    }
    std::string body(length, '\0');
    if (!read_exact(fd_, offset + RECORD_HEAD, body.data(), length) ||
        spool_checksum(body) != get_u32(head + 8) || !deserialise_message(body, message)) {
        return false;
    }
    next = offset + RECORD_HEAD + length;
    return true;
}

// The next offset after `offset` where a whole record starts, or the end.
std::uint64_t spool_file::next_record_after(std::uint64_t offset) {
    std::string mark;
    put_u32(mark, RECORD_MARK);
    publish_message message;
    std::uint64_t next = 0;
    for (std::uint64_t at = offset + 1; at < file_end_;) {
        std::string chunk(std::min<std::uint64_t>(SEARCH_CHUNK, file_end_ - at), '\0');
        if (!read_exact(fd_, at, chunk.data(), chunk.size())) {
            break;
        }
        for (std::size_t found = chunk.find(mark); found != std::string::npos;
             found = chunk.find(mark, found + 1)) {
            if (read_record_at(at + found, message, next)) {
                return at + found;
            }
        }
        // A mark may straddle two chunks.
        at += chunk.size() > 3 ? chunk.size() - 3 : chunk.size();
    }
    return file_end_;
}

void spool_file::note_damage(std::uint64_t from, std::uint64_t to) {
    problem_ = "the spool " + path_ + " held a damaged record at byte " + std::to_string(from) +
               " (" + std::to_string(to - from) + " bytes), which was skipped";
    damage_.push_back(problem_);
}

// Whether the record head at `offset` gives a length that ends at `end`.
bool spool_file::whole_length_at(std::uint64_t offset, std::uint64_t end) {
    unsigned char head[RECORD_HEAD];
    return offset + RECORD_HEAD <= end && read_exact(fd_, offset, head, sizeof head) &&
           offset + RECORD_HEAD + get_u32(head + 4) == end;
}

// An earlier version's spool: records of a length word and the message.
bool spool_file::convert_old_records(std::uint64_t size) {
    std::vector<publish_message> messages;
    std::uint64_t offset = 0;
    while (offset + 4 <= size) {
        unsigned char length_bytes[4];
        if (!read_exact(fd_, offset, length_bytes, 4)) {
            break;
        }
        const std::uint32_t length = get_u32(length_bytes);
        std::string body(length <= MAX_RECORD ? length : 0, '\0');
        publish_message message;
        if (length > MAX_RECORD || offset + 4 + length > size ||
            !read_exact(fd_, offset + 4, body.data(), length) ||
            !deserialise_message(body, message)) {
            break;
        }
        messages.push_back(std::move(message));
        offset += 4 + length;
    }
    std::string content = FILE_HEADER;
    for (const publish_message& message : messages) {
        content += framed(message);
    }
    return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 && write_all(fd_, content);
}

// Counts the records an earlier run left. A damaged record is reported and
// skipped (the records after it are replayed); a damaged end (a write cut
// short) is cut off so that appending starts on a record boundary.
bool spool_file::scan_existing() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return false;
    }
    auto file_size = static_cast<std::uint64_t>(info.st_size);
    std::string header(std::min<std::uint64_t>(file_size, FILE_HEADER.size()), '\0');
    if (file_size > 0 && !read_exact(fd_, 0, header.data(), header.size())) {
        return false;
    }
    // An empty spool is an empty file; the header comes with the first record.
    if (file_size > 0 && header != FILE_HEADER) {
        if (!convert_old_records(file_size) || ::fstat(fd_, &info) != 0) {
            return false;
        }
        file_size = static_cast<std::uint64_t>(info.st_size);
    }
    file_end_ = file_size;
    std::uint64_t offset = FILE_HEADER.size();
    std::uint64_t last_whole = offset;
    publish_message message;
    std::uint64_t next = 0;
    while (offset < file_size) {
        if (read_record_at(offset, message, next)) {
            offset = last_whole = next;
            ++unread_;
            continue;
        }
        const std::uint64_t resumed = next_record_after(offset);
        if (resumed == file_size) {
            // Nothing whole after it: a write cut short, or a last record
            // whose own length says it is all there, damaged.
            if (whole_length_at(offset, file_size)) {
                note_damage(offset, file_size);
            }
            break;
        }
        note_damage(offset, resumed);
        offset = resumed;
    }
    if (last_whole == FILE_HEADER.size()) {
        last_whole = 0;
    }
    if (last_whole != file_size && ::ftruncate(fd_, static_cast<off_t>(last_whole)) != 0) {
        return false;
    }
    size_ = file_end_ = last_whole;
    read_offset_ = FILE_HEADER.size();
    return true;
}

bool spool_file::append(const publish_message& message) {
    if (fd_ < 0) {
        return false;
    }
    const std::string record = (size_ == 0 ? FILE_HEADER : std::string()) + framed(message);
    if (size_ + record.size() > limit_) {
        problem_ = append_refusal(path_, limit_, 0);
        return false;
    }
    errno = 0;
    if (::lseek(fd_, static_cast<off_t>(size_), SEEK_SET) < 0 || !write_all(fd_, record)) {
        problem_ = append_refusal(path_, limit_, errno == 0 ? ENOSPC : errno);
        // Cut off whatever part was written, so the file stays whole records.
        [[maybe_unused]] const int ignored = ::ftruncate(fd_, static_cast<off_t>(size_));
        return false;
    }
    size_ += record.size();
    file_end_ = size_;
    ++unread_;
    return true;
}

std::optional<publish_message> spool_file::read_next() {
    if (fd_ < 0 || unread_ == 0) {
        return std::nullopt;
    }
    publish_message message;
    std::uint64_t next = 0;
    while (read_offset_ < size_ && !read_record_at(read_offset_, message, next)) {
        // Damaged (found at the start, or since): the records after it still go.
        const std::uint64_t resumed = next_record_after(read_offset_);
        if (damage_.empty() || damage_.back().find("at byte " + std::to_string(read_offset_) +
                                                   " ") == std::string::npos) {
            note_damage(read_offset_, resumed);
        }
        read_offset_ = resumed;
    }
    if (read_offset_ >= size_) {
        unread_ = 0;
        return std::nullopt;
    }
    read_offset_ = next;
    --unread_;
    return message;
}

void spool_file::clear() {
    if (fd_ >= 0 && ::ftruncate(fd_, 0) == 0) {
        size_ = file_end_ = unread_ = 0;
        read_offset_ = FILE_HEADER.size();
    }
}

bool spool_file::rewrite_with_front(const std::vector<publish_message>& front) {
    if (fd_ < 0) {
        return false;
    }
    std::string content = FILE_HEADER;
    for (const publish_message& message : front) {
        content += framed(message);
    }
    // An empty spool (new, or cleared once everything went) has no header,
    // so its read offset lies past its end: nothing is left to keep then.
    std::string rest(size_ > read_offset_ ? size_ - read_offset_ : 0, '\0');
    if (!rest.empty() && !read_exact(fd_, read_offset_, rest.data(), rest.size())) {
        return false;
    }
    content += rest;
    // Written in place: the lock belongs to this descriptor, and a rename
    // would leave another program's lock on the old file. Written over, and
    // cut to length only after: a write that fails part way leaves the old
    // records behind what it wrote, which the next open finds again by their
    // marks (a message may then come twice, but none is lost).
    if (::lseek(fd_, 0, SEEK_SET) < 0 || !write_all(fd_, content) ||
        ::ftruncate(fd_, static_cast<off_t>(content.size())) != 0) {
        return false;
    }
    unread_ += front.size();
    size_ = file_end_ = content.size();
    read_offset_ = FILE_HEADER.size();
    return file_sync(fd_) == 0;
}
