// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory device: bytes, line states and errors come from the test.
#include <algorithm>
#include <cstring>

#include "comm.h"
#include "messages.h"

void memory_comm_device::feed(const std::vector<std::uint8_t>& bytes) {
    feed(bytes.data(), bytes.size());
}

// The driver takes what it has room for at once; what it leaves is held, and
// beyond the bound the newest bytes are lost, as a full kernel buffer loses them.
void memory_comm_device::feed(const std::uint8_t* bytes, std::size_t count) {
    pending_.insert(pending_.end(), bytes, bytes + count);
    if (on_data) {
        on_data();
    }
    if (bound_ != 0 && held() > bound_) {
        const std::size_t excess = held() - bound_;
        pending_.resize(pending_.size() - excess);
        lost_ += excess;
        pending_error_ |= CE_RXOVER;
    }
}

void memory_comm_device::vanish() {
    vanished_ = true;
    if (on_data) {
        on_data();
    }
}

int memory_comm_device::read(std::uint8_t* buffer, int size) {
    if (vanished_) {
        return -1;
    }
    const std::size_t count = std::min(pending_.size() - read_at_, static_cast<std::size_t>(size));
    if (count == 0) {
        return 0;  // an empty vector's data() may be null, which memcpy must not get
    }
    std::memcpy(buffer, pending_.data() + read_at_, count);
    read_at_ += count;
    if (read_at_ == pending_.size()) {
        pending_.clear();
        read_at_ = 0;
    }
    return static_cast<int>(count);
}

bool memory_comm_device::set_line(int function) {
    switch (function) {
        case SETDTR:
            dtr_ = true;
            return true;
        case CLRDTR:
            dtr_ = false;
            return true;
        case SETRTS:
            rts_ = true;
            return true;
        case CLRRTS:
            rts_ = false;
            return true;
        default:
            return false;
    }
}

void memory_comm_device::discard_input() {
    pending_.clear();
    read_at_ = 0;
}
