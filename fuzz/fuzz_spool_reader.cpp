// SPDX-License-Identifier: GPL-3.0-or-later
// The spool reader on any file: a crash's cut, a disk's damage, another
// program's bytes. The input is written as the spool file and opened.
//
// Promises checked: opening never fails on content; what is counted unread
// is what reading delivers; every message read survives serialising again;
// after reading, appending and reading again gives the appended message
// back, so the file is whole records once more.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "net/spool_file.h"
#include "target_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::fresh_directory("spool") + "/fuzz.spool";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        fuzz::check(fd >= 0, "the spool file can be written");
        const ssize_t put = ::write(fd, data, size);
        fuzz::check(put == static_cast<ssize_t>(size), "the whole input is written");
        ::close(fd);
    }
    spool_file spool;
    std::string error;
    fuzz::check(spool.open(path, 1u << 24, error), "opening survives any content: " + error);
    const std::uint64_t counted = spool.unread_count();
    std::uint64_t read = 0;
    while (const std::optional<publish_message> message = spool.read_next()) {
        publish_message back;
        fuzz::check(deserialise_message(serialise_message(*message), back),
                    "a message read serialises again");
        ++read;
    }
    fuzz::check(read <= counted, "reading delivers no more than was counted");
    publish_message fresh;
    fresh.topic = "zanvik/fuzz/raw";
    fresh.payload = "after";
    fuzz::check(spool.append(fresh), "a spool that was read takes a message");
    const std::optional<publish_message> again = spool.read_next();
    fuzz::check(again && again->payload == "after", "the appended message is read back");
    return 0;
}
