// SPDX-License-Identifier: GPL-3.0-or-later
// Read-only connections to the archive for the server's request threads:
// one store per request at a time (a store is not thread-safe), kept for
// the next request, and dropped when it failed, so that a server that
// went away or a file that came back is opened afresh.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "archive/archive_store.h"

class archive_pool {
public:
    explicit archive_pool(std::string location) : location_(std::move(location)) {}

    // A store for the duration of one request; back to the pool at its end
    // unless failed() was called.
    class lease {
    public:
        lease(archive_pool& pool, std::unique_ptr<archive_store> store)
            : pool_(pool), store_(std::move(store)) {}
        ~lease();
        lease(const lease&) = delete;
        lease& operator=(const lease&) = delete;
        archive_store& operator*() { return *store_; }
        archive_store* operator->() { return store_.get(); }
        void failed() { store_.reset(); }

    private:
        archive_pool& pool_;
        std::unique_ptr<archive_store> store_;
    };

    // Throws sql_error when the archive cannot be opened.
    lease take();
    const std::string& location() const { return location_; }

private:
    std::string location_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<archive_store>> idle_;
};
