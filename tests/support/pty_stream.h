// SPDX-License-Identifier: GPL-3.0-or-later
// A modem line on a pseudo-terminal, for the live-input tests: a thread of
// its own writes blocks into the terminal's master side as a modem at 38400
// baud sends them (77 bytes each 20 ms), or a burst as fast as the terminal
// takes it, and notes when the last byte of each block went out. Paced like
// a real line, it may drop what the terminal will not take in time (nobody
// listening), counting the bytes dropped.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class pty_stream {
public:
    using clock = std::chrono::steady_clock;

    struct pacing {
        // A chunk not taken within this time is dropped; none: waited for.
        std::optional<std::chrono::milliseconds> drop_after;
        std::chrono::milliseconds pause_after_block{0};
    };

    pty_stream() = default;
    pty_stream(const pty_stream&) = delete;
    pty_stream& operator=(const pty_stream&) = delete;
    ~pty_stream() {
        join();
        if (master_ >= 0) {
            ::close(master_);
        }
    }

    // Opens a new terminal; `slave` is the path a program opens.
    bool open_line() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            return false;
        }
        slave = ::ptsname(master_);
        return true;
    }
    // Paced, waiting for the terminal to take each chunk, with no pause.
    void start(std::vector<std::vector<std::uint8_t>> blocks) {
        start(std::move(blocks), pacing{});
    }
    void start(std::vector<std::vector<std::uint8_t>> blocks, pacing pace) {
        sender_ = std::thread([this, blocks = std::move(blocks), pace] {
            for (const std::vector<std::uint8_t>& wire : blocks) {
                send_paced(wire, pace.drop_after);
                {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    sent_at_.push_back(clock::now());
                }
                std::this_thread::sleep_for(pace.pause_after_block);
            }
            finished = true;
        });
    }
    // Everything at once, as fast as the terminal takes it.
    void start_burst(std::vector<std::uint8_t> bytes) {
        sender_ = std::thread([this, bytes = std::move(bytes)] {
            for (std::size_t at = 0; at < bytes.size();) {
                const ssize_t w = ::write(master_, bytes.data() + at, bytes.size() - at);
                if (w > 0) {
                    at += static_cast<std::size_t>(w);
                } else {
                    wait_for_room(50);
                }
            }
            finished = true;
        });
    }
    void join() {
        if (sender_.joinable()) {
            sender_.join();
        }
    }
    // When the last byte of each block sent so far went out.
    std::vector<clock::time_point> sent_at() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return sent_at_;
    }

    std::string slave;
    std::atomic<std::size_t> dropped{0};
    std::atomic<bool> finished{false};

private:
    // 20 ms of line time a chunk of 77 bytes.
    void send_paced(const std::vector<std::uint8_t>& wire,
                    std::optional<std::chrono::milliseconds> drop_after) {
        constexpr std::size_t chunk = 77;
        for (std::size_t at = 0; at < wire.size(); at += chunk) {
            const std::size_t n = std::min(chunk, wire.size() - at);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::size_t sent = 0;
            const auto give_up = clock::now() + drop_after.value_or(std::chrono::milliseconds(0));
            while (sent < n && (!drop_after || clock::now() < give_up)) {
                const ssize_t w = ::write(master_, wire.data() + at + sent, n - sent);
                if (w > 0) {
                    sent += static_cast<std::size_t>(w);
                } else {
                    wait_for_room(5);
                }
            }
            dropped += n - sent;
        }
    }
    void wait_for_room(int ms) const {
        pollfd entry{master_, POLLOUT, 0};
        ::poll(&entry, 1, ms);
    }

    int master_ = -1;
    std::thread sender_;
    std::mutex mutex_;
    std::vector<clock::time_point> sent_at_;
};
