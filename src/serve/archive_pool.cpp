// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve/archive_pool.h"

namespace {

// Enough for the request threads that read at once; more are opened and
// closed as needed.
constexpr std::size_t MAX_IDLE = 16;

}  // namespace

archive_pool::lease::~lease() {
    if (store_ == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(pool_.mutex_);
    if (pool_.idle_.size() < MAX_IDLE) {
        pool_.idle_.push_back(std::move(store_));
    }
}

archive_pool::lease archive_pool::take() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<archive_store> store = std::move(idle_.back());
            idle_.pop_back();
            return lease(*this, std::move(store));
        }
    }
    return lease(*this, archive_store::open(location_, false));
}
