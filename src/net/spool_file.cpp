#include "net/spool_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A record longer than this is damage, not a message.
constexpr std::uint32_t MAX_RECORD = 16u << 20;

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
        const ssize_t got = ::pread(fd, bytes, length, static_cast<off_t>(offset));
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
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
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

std::string framed(const publish_message& message) {
    const std::string body = serialise_message(message);
    std::string record;
    put_u32(record, static_cast<std::uint32_t>(body.size()));
    record += body;
    return record;
}

}  // namespace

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
    return in.at == bytes.size();
}

spool_file::~spool_file() {
    close();
}

bool spool_file::open(const std::string& path, std::uint64_t limit_bytes, std::string& error) {
    close();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
    size_ = read_offset_ = unread_ = 0;
}

bool spool_file::read_record_at(std::uint64_t offset, publish_message& message,
                                std::uint64_t& next) {
    unsigned char length_bytes[4];
    if (!read_exact(fd_, offset, length_bytes, sizeof length_bytes)) {
        return false;
    }
    const std::uint32_t length = length_bytes[0] | (length_bytes[1] << 8) |
                                 (length_bytes[2] << 16) |
                                 (static_cast<std::uint32_t>(length_bytes[3]) << 24);
    if (length > MAX_RECORD) {
        return false;
    }
    std::string body(length, '\0');
    if (!read_exact(fd_, offset + 4, body.data(), length) || !deserialise_message(body, message)) {
        return false;
    }
    next = offset + 4 + length;
    return true;
}

// Counts the records an earlier run left; a damaged tail (a write cut short)
// is cut off so that appending starts on a record boundary.
bool spool_file::scan_existing() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return false;
    }
    const auto file_size = static_cast<std::uint64_t>(info.st_size);
    std::uint64_t offset = 0;
    publish_message message;
    std::uint64_t next = 0;
    while (offset < file_size && read_record_at(offset, message, next)) {
        offset = next;
        ++unread_;
    }
    if (offset != file_size && ::ftruncate(fd_, static_cast<off_t>(offset)) != 0) {
        return false;
    }
    size_ = offset;
    read_offset_ = 0;
    return true;
}

bool spool_file::append(const publish_message& message) {
    if (fd_ < 0) {
        return false;
    }
    const std::string record = framed(message);
    if (size_ + record.size() > limit_) {
        return false;
    }
    if (::lseek(fd_, static_cast<off_t>(size_), SEEK_SET) < 0 || !write_all(fd_, record)) {
        // Cut off whatever part was written, so the file stays whole records.
        [[maybe_unused]] const int ignored = ::ftruncate(fd_, static_cast<off_t>(size_));
        return false;
    }
    size_ += record.size();
    ++unread_;
    return true;
}

std::optional<publish_message> spool_file::read_next() {
    if (fd_ < 0 || unread_ == 0) {
        return std::nullopt;
    }
    publish_message message;
    std::uint64_t next = 0;
    if (!read_record_at(read_offset_, message, next)) {
        // Unreadable now: give up on the rest rather than loop on it.
        unread_ = 0;
        return std::nullopt;
    }
    read_offset_ = next;
    --unread_;
    return message;
}

void spool_file::clear() {
    if (fd_ >= 0 && ::ftruncate(fd_, 0) == 0) {
        size_ = read_offset_ = unread_ = 0;
    }
}

bool spool_file::rewrite_with_front(const std::vector<publish_message>& front) {
    if (fd_ < 0) {
        return false;
    }
    std::string content;
    for (const publish_message& message : front) {
        content += framed(message);
    }
    std::string rest(size_ - read_offset_, '\0');
    if (!rest.empty() && !read_exact(fd_, read_offset_, rest.data(), rest.size())) {
        return false;
    }
    content += rest;
    // Written in place: the lock belongs to this descriptor, and a rename
    // would leave another program's lock on the old file.
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) < 0 || !write_all(fd_, content)) {
        return false;
    }
    unread_ += front.size();
    size_ = content.size();
    read_offset_ = 0;
    return ::fsync(fd_) == 0;
}
