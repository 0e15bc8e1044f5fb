// SPDX-License-Identifier: GPL-3.0-or-later
// The file calls' failures for a test (platform/io_faults.h): a guard that
// arms one fault for its life, and the failures every write path is tested
// with. A test runs its scenario once to count the calls it makes, then
// once with each of them failing in turn.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/io_faults.h"

class armed_io_fault {
public:
    explicit armed_io_fault(const io_fault& fault) { arm_io_fault(fault); }
    ~armed_io_fault() { clear_io_faults(); }
    armed_io_fault(const armed_io_fault&) = delete;
    armed_io_fault& operator=(const armed_io_fault&) = delete;
};

// One way for a call to fail, and the reason a message gives for it.
struct io_failure {
    const char* name;
    int error;
    bool short_first;  // a write first takes part of its bytes, then fails
    std::string reason() const { return std::strerror(error); }
    io_fault on(io_call call, unsigned nth, std::size_t short_bytes = 0) const {
        io_fault fault;
        fault.call = call;
        fault.nth = nth;
        fault.error = error;
        fault.short_write = short_first;
        fault.short_bytes = short_bytes;
        return fault;
    }
};

// A full disk, a file size limit, a failing drive, and a disk that fills
// part way into a write.
inline const std::vector<io_failure>& io_failures() {
    static const std::vector<io_failure> failures = {
        {"no space", ENOSPC, false},
        {"too large", EFBIG, false},
        {"input/output error", EIO, false},
        {"short, then no space", ENOSPC, true},
    };
    return failures;
}
