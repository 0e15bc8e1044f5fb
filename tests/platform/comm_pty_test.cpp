// SPDX-License-Identifier: GPL-3.0-or-later
// The comm driver on a real pseudo-terminal: bytes written on the master side
// arrive through read_comm, a closed master shows as a failed port without a
// watched descriptor left to spin on, and the slave is held exclusively.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "headless/headless_host.h"
#include "platform/comm.h"
#include "platform/host.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/scratch_directory.h"
#include "test_port_mapping.h"

namespace {

// Written by the test window's procedure only.
struct pty_notifications {
    int count = 0;
};
pty_notifications pty_log;

lresult counting_proc(hwnd window, unsigned id, wparam wp, lparam lp) {
    if (id == WM_COMMNOTIFY) {
        ++pty_log.count;
        return 0;
    }
    return default_window_proc(window, id, wp, lp);
}

// The kernel moves bytes from the master to the slave in the background, so
// the test waits for them, bounded by a watchdog rather than a timing.
constexpr int watchdog_rounds = 100;

bool wait_readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 50) > 0;
}

class comm_pty_test : public ::testing::Test {
protected:
    test_port_mapping ports;
    void SetUp() override {
        reset_windows();
        reset_comm();
        pty_log = {};
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        slave = ptsname(master);
        register_class({"comm_pty_test", 0, counting_proc, 0});
        window = create_window("comm_pty_test", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0);
    }
    void TearDown() override {
        reset_comm();
        reset_windows();
        if (master >= 0) {
            close(master);
        }
    }

    void send(const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads until `count` bytes came or the watchdog ran out.
    std::vector<std::uint8_t> receive(int id, std::size_t count) {
        std::vector<std::uint8_t> bytes;
        for (int round = 0; round < watchdog_rounds && bytes.size() < count; ++round) {
            std::uint8_t byte = 0;
            int result = 0;
            while (bytes.size() < count && (result = read_comm(id, &byte, 1)) == 1) {
                bytes.push_back(byte);
            }
            if (result < 0 || bytes.size() == count) {
                break;
            }
            for (int fd : descriptor_watches()) {
                wait_readable(fd);
            }
        }
        return bytes;
    }

    headless_host host;
    hwnd window = 0;
    int master = -1;
    std::string slave;
};

TEST_F(comm_pty_test, bytes_written_on_the_master_arrive_raw_through_read_comm) {
    const int id = open_comm(slave, 4096, 512);
    ASSERT_GE(id, 0);
    comm_dcb dcb;
    ASSERT_EQ(get_comm_state(id, dcb), 0);
    dcb.baud_rate = 38400;
    ASSERT_EQ(set_comm_state(dcb), 0);
    ASSERT_EQ(flush_comm(id, 1), 0);
    // Every byte a terminal would otherwise interpret: NUL, XON/XOFF, CR, NL,
    // interrupt, erase, end of file, and the high half.
    const std::vector<std::uint8_t> sent{0x00, 0x11, 0x13, '\r', '\n',
                                         0x03, 0x7F, 0x04, 0x80, 0xFF};
    send(sent);
    EXPECT_EQ(receive(id, sent.size()), sent);
}

TEST_F(comm_pty_test, the_slave_runs_raw_8_n_1_at_the_asked_speed) {
    const int id = open_comm(slave, 4096, 512);
    ASSERT_GE(id, 0);
    for (const auto& [baud, speed] : {std::pair{1200u, B1200}, std::pair{9600u, B9600},
                                      std::pair{19200u, B19200}, std::pair{38400u, B38400}}) {
        comm_dcb dcb;
        ASSERT_EQ(get_comm_state(id, dcb), 0);
        dcb.baud_rate = baud;
        ASSERT_EQ(set_comm_state(dcb), 0);
        termios settings{};
        ASSERT_EQ(tcgetattr(descriptor_watches().front(), &settings), 0);
        EXPECT_EQ(cfgetispeed(&settings), speed) << baud;
        EXPECT_EQ(cfgetospeed(&settings), speed) << baud;
        EXPECT_EQ(settings.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS),
                  static_cast<tcflag_t>(CS8));
        EXPECT_EQ(settings.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ISTRIP | ICRNL | INLCR | IGNCR | IGNBRK), 0u);
        EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    }
    comm_dcb dcb;
    get_comm_state(id, dcb);
    dcb.baud_rate = 14400;
    EXPECT_EQ(set_comm_state(dcb), IE_BAUDRATE);
}

TEST_F(comm_pty_test, the_host_watch_posts_one_notification_for_waiting_bytes) {
    const int id = open_comm(slave, 4096, 512);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(enable_comm_notification(id, window, 1, -1));
    EXPECT_EQ(descriptor_watches().size(), 1u);
    send({'Q', 'K'});
    for (int round = 0; round < watchdog_rounds && pty_log.count == 0; ++round) {
        wait_readable(descriptor_watches().front());
        host.pump();
    }
    EXPECT_EQ(pty_log.count, 1);
    send({'L'});
    EXPECT_EQ(receive(id, 3), (std::vector<std::uint8_t>{'Q', 'K', 'L'}));
    host.pump();
    EXPECT_EQ(pty_log.count, 1);
}

TEST_F(comm_pty_test, a_closed_master_fails_the_port_and_its_descriptor_is_no_longer_watched) {
    const int id = open_comm(slave, 4096, 512);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(enable_comm_notification(id, window, 1, -1));
    close(master);
    master = -1;
    // The host sees the hang-up and calls the watch; the driver drops it.
    for (int round = 0; round < watchdog_rounds && !descriptor_watches().empty(); ++round) {
        host.pump();
    }
    EXPECT_TRUE(descriptor_watches().empty());
    std::uint8_t byte = 0;
    EXPECT_LT(read_comm(id, &byte, 1), 0);
    EXPECT_NE(get_comm_error(id, nullptr) & static_cast<int>(CE_IOE), 0);
    EXPECT_LT(read_comm(id, &byte, 1), 0);
    // The dead port closes cleanly. (Its name is not opened again here: once
    // the slave is closed the kernel may give the name to another test's pty.)
    EXPECT_EQ(close_comm(id), 0);
    EXPECT_TRUE(descriptor_watches().empty());
}

// Writes everything to the master as fast as the kernel takes it, giving up
// at a deadline so that the thread ends whatever the reader does.
void write_all(int master, const std::vector<std::uint8_t>& bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::size_t at = 0;
    while (at < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{master, POLLOUT, 0};
        if (poll(&entry, 1, 100) <= 0) {
            continue;
        }
        const ssize_t n =
            write(master, bytes.data() + at, std::min<std::size_t>(4096, bytes.size() - at));
        if (n > 0) {
            at += static_cast<std::size_t>(n);
        }
    }
}

// With the queue full the descriptor is no longer watched, so the kernel holds
// (and the writer waits with) what follows; reading makes room and takes it.
TEST_F(comm_pty_test, a_full_queue_leaves_the_rest_to_the_kernel_and_loses_nothing) {
    const int id = open_comm(slave, 4, 512);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(enable_comm_notification(id, window, 1, -1));
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::vector<std::uint8_t> sent(MIN_RX_QUEUE + 100000);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        sent[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
    }
    std::thread writer(write_all, master, std::cref(sent));
    // The host pumps as a busy program would not read: until the queue is full.
    comm_status status;
    for (int round = 0; round < 20 * watchdog_rounds && !descriptor_watches().empty(); ++round) {
        host.poll_devices(10);
    }
    EXPECT_TRUE(descriptor_watches().empty());
    EXPECT_EQ(get_comm_error(id, &status), 0);
    EXPECT_EQ(status.in_queue, MIN_RX_QUEUE);
    std::vector<std::uint8_t> received;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (received.size() < sent.size() && std::chrono::steady_clock::now() < deadline) {
        std::uint8_t byte = 0;
        while (read_comm(id, &byte, 1) == 1) {
            received.push_back(byte);
        }
        host.poll_devices(10);
    }
    writer.join();
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
    EXPECT_EQ(get_comm_error(id, &status), 0);
    EXPECT_EQ(status.lost_bytes, 0u);
    EXPECT_EQ(descriptor_watches().size(), 1u);
}

TEST_F(comm_pty_test, the_slave_is_held_exclusively) {
    ports.map(7, slave);
    const int id = open_comm("COM7", 4096, 512);
    ASSERT_GE(id, 0);
    EXPECT_EQ(open_comm(slave, 4096, 512), IE_OPEN);
    EXPECT_EQ(open_comm("COM7", 4096, 512), IE_OPEN);
    // Another program that locks the device, as serial programs do, is refused
    // too (TIOCEXCL alone would not stop root).
    const int other = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (other >= 0) {
        EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
        close(other);
    } else {
        EXPECT_EQ(errno, EBUSY);
    }
    ASSERT_EQ(close_comm(id), 0);
    const int again = open_comm(slave, 4096, 512);
    EXPECT_GE(again, 0);
}

TEST_F(comm_pty_test, line_requests_succeed_without_modem_lines) {
    const int id = open_comm(slave, 4096, 512);
    ASSERT_GE(id, 0);
    for (int function : {SETDTR, SETRTS, CLRDTR, CLRRTS}) {
        EXPECT_EQ(escape_comm_function(id, function), 0) << function;
    }
    EXPECT_EQ(comm_modem_status(id), 0);
    EXPECT_EQ(set_comm_event_mask(id, 0), 0);
}

}  // namespace
