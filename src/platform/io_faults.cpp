// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io_faults.h"

#include <mutex>

namespace {

// The armed fault and the counts; written by the test and by every caller
// of file_io, on any thread, under the lock.
struct io_fault_state {
    std::mutex lock;
    bool armed = false;
    bool fired = false;
    bool short_done = false;  // a short write happened; the next write fails
    io_fault fault;
    unsigned counts[5] = {};
};
io_fault_state faults;

unsigned& count_of(io_call call) {
    return faults.counts[static_cast<int>(call)];
}

}  // namespace

void arm_io_fault(const io_fault& fault) {
    const std::lock_guard<std::mutex> guard(faults.lock);
    faults.fault = fault;
    faults.armed = true;
    faults.fired = false;
    faults.short_done = false;
    for (unsigned& count : faults.counts) {
        count = 0;
    }
}

void clear_io_faults() {
    const std::lock_guard<std::mutex> guard(faults.lock);
    faults.armed = false;
}

unsigned io_call_count(io_call call) {
    const std::lock_guard<std::mutex> guard(faults.lock);
    return count_of(call);
}

void reset_io_counts() {
    const std::lock_guard<std::mutex> guard(faults.lock);
    for (unsigned& count : faults.counts) {
        count = 0;
    }
}

bool io_fault_fired() {
    const std::lock_guard<std::mutex> guard(faults.lock);
    return faults.fired;
}

int next_io_outcome(io_call call, std::size_t& size) {
    const std::lock_guard<std::mutex> guard(faults.lock);
    const unsigned number = ++count_of(call);
    const io_fault& fault = faults.fault;
    if (!faults.armed || fault.call != call) {
        return 0;
    }
    if (faults.short_done) {
        // The write after a short one meets the error that cut it short.
        faults.short_done = false;
        if (!fault.persistent) {
            faults.armed = false;
        }
        return fault.error;
    }
    const bool due = number == fault.nth || (fault.persistent && number > fault.nth);
    if (!due) {
        return 0;
    }
    faults.fired = true;
    if (fault.short_write && fault.short_bytes < size && number == fault.nth) {
        size = fault.short_bytes;
        faults.short_done = fault.error != 0;
        return 0;
    }
    return fault.error;
}
