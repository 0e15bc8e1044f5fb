// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, writing and draining the modem's line.
#include "line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Sets up the modem's line as a raw terminal, moves bytes over it and waits until they are taken.
// Both open functions leave a non-blocking descriptor in output_line, which is what lets
// write_line keep its deadline, and they fill the line only once every step has succeeded. The
// slave_fd they set later tells wait_drained which queue to look at. close_line resets the
// structure to its unopened state.
struct speed_row {
    unsigned baud;
    speed_t speed;
};
constexpr speed_row speed_rows[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Matches exact rates only; for one outside the table, such as 50, it returns false and leaves
// speed untouched.
bool speed_for(unsigned baud, speed_t& speed) {
    for (const speed_row& row : speed_rows) {
        if (row.baud == baud) {
            speed = row.speed;
            return true;
        }
    }
    return false;
}

// Raw 8-N-1, no flow control, and the speed when the system knows it.
bool set_raw(int fd, unsigned baud, bool speed_required) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        return false;
    }
    cfmakeraw(&t);
    // CLOCAL ignores the modem control lines, so a missing carrier does not hold up the line;
    // CREAD enables the receiver.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSTOPB | PARENB);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    speed_t speed{};
    if (speed_for(baud, speed)) {
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
    } else if (speed_required) {
        // A real device must run at the requested rate, so an unlisted one fails before any
        // setting is applied. A pseudo-terminal passes false and keeps the speed it had.
        return false;
    }
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

std::string system_error(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

bool open_pty_line(output_line& line, unsigned baud, std::string& error) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        error = system_error("posix_openpt");
        return false;
    }
    char name[256];
    if (grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0) {
        error = system_error("pseudo-terminal");
        close(master);
        return false;
    }
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0 || !set_raw(slave, baud, false)) {
        error = system_error("pseudo-terminal side");
        if (slave >= 0) {
            close(slave);
        }
        close(master);
        return false;
    }
    // posix_openpt was called without O_NONBLOCK, so it is added here while the other flags are
    // kept; otherwise a full queue would block write_line beyond its wait.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    line.fd = master;
    line.slave_fd = slave;
    line.path = name;
    return true;
}

bool open_device_line(output_line& line, const std::string& path, unsigned baud,
                      std::string& error) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = system_error(path.c_str());
        return false;
    }
    // isatty comes first so that a plain file or another kind of device is refused before terminal
    // settings are tried.
    if (!isatty(fd) || !set_raw(fd, baud, true)) {
        error = path + ": not a serial device, or the baud rate is not supported";
        close(fd);
        return false;
    }
    line.fd = fd;
    line.slave_fd = -1;
    line.path = path;
    return true;
}

void close_line(output_line& line) {
    if (line.slave_fd >= 0) {
        close(line.slave_fd);
    }
    if (line.fd >= 0) {
        close(line.fd);
    }
    // Puts both descriptors back to -1, so a second close_line does nothing.
    line = {};
}

// One deadline covers the whole call, so partial progress does not extend it. If write takes 200
// of 514 bytes, the next turn offers the remaining 314. Running out of time still returns true,
// and what is left of the data is dropped.
bool write_line(output_line& line, const std::uint8_t* data, std::size_t size, int wait_ms) {
    using clock = std::chrono::steady_clock;
    const auto give_up = clock::now() + std::chrono::milliseconds(wait_ms);
    while (size > 0) {
        const ssize_t n = write(line.fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - clock::now()).count();
        if (left <= 0) {
            return true;  // nobody is taking the bytes: they are lost
        }
        // The result of poll is not needed: whether there is room, a signal or a timeout, the loop
        // tries write again and that outcome decides.
        pollfd p{line.fd, POLLOUT, 0};
        poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

void wait_drained(output_line& line, int timeout_ms, const volatile std::sig_atomic_t& stop) {
    // The kernel moves written bytes into the input queue a moment later, so
    // an empty queue counts only when it stays empty for a few checks.
    int empty_checks = 0;
    for (int waited = 0; waited < timeout_ms && stop == 0 && empty_checks < 3; waited += 10) {
        int pending = 0;
        if (line.slave_fd >= 0) {
            // Unread input of the terminal side, which the reader shares.
            if (ioctl(line.slave_fd, FIONREAD, &pending) != 0) {
                // A failed query ends the wait early, as there is no count left to go by.
                return;
            }
        } else if (ioctl(line.fd, TIOCOUTQ, &pending) != 0) {
            return;
        }
        // One non-empty check starts the count again. With checks 10 ms apart, a line that is
        // empty from the start is left after about 30 ms.
        empty_checks = pending == 0 ? empty_checks + 1 : 0;
        usleep(10000);
    }
}
