// SPDX-License-Identifier: GPL-3.0-or-later
// The real device: a serial port (or a pseudo-terminal) through termios.
//
// The descriptor is non-blocking with VMIN 1, so a read without data fails
// with EAGAIN and a read of 0 bytes means the line was hung up. Exclusive use
// takes both a flock (which other programs that lock serial ports respect,
// and which holds even against root) and TIOCEXCL (which refuses any further
// open of the terminal by programs without privileges).
//
// A real UART counts what it lost: characters its receiver overran and
// characters the kernel's buffer had no room for. Those counters are read
// after every read and their growth reported as CE_OVERRUN and CE_RXOVER with
// the bytes lost; a pseudo-terminal has no counters and loses nothing (its
// writer waits instead).
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "comm_internal.h"
#include "messages.h"

namespace {

struct speed_row {
    unsigned baud;
    speed_t speed;
};

constexpr speed_row speed_table[] = {
    {110, B110},     {300, B300},     {600, B600},       {1200, B1200},
    {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
    {38400, B38400}, {57600, B57600}, {115200, B115200},
};

std::optional<speed_t> speed_for(unsigned baud) {
    for (const speed_row& row : speed_table) {
        if (row.baud == baud) {
            return row.speed;
        }
    }
    return std::nullopt;
}

tcflag_t size_flag(int byte_size) {
    switch (byte_size) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        default:
            return CS8;
    }
}

// Parity as the settings record numbers it: none, odd, even, mark, space.
tcflag_t parity_flags(int parity) {
    switch (parity) {
        case 1:
            return PARENB | PARODD;
        case 2:
            return PARENB;
        case 3:
            return PARENB | PARODD | CMSPAR;
        case 4:
            return PARENB | CMSPAR;
        default:
            return 0;
    }
}

// The modem status lines in the serial controller's bit layout.
struct line_row {
    int termios_bit;
    std::uint8_t status_bit;
};
constexpr line_row line_table[] = {
    {TIOCM_CTS, MS_CTS_ON},
    {TIOCM_DSR, MS_DSR_ON},
    {TIOCM_RNG, MS_RING_ON},
    {TIOCM_CAR, MS_RLSD_ON},
};

// The kernel's loss counters of a serial port, where it keeps them.
struct loss_counters {
    long overrun = 0;      // the UART's receiver overran
    long buf_overrun = 0;  // the kernel's buffer was full
    long frame = 0;
    long parity = 0;
};

std::optional<loss_counters> read_counters(int fd) {
    serial_icounter_struct counts{};
    if (ioctl(fd, TIOCGICOUNT, &counts) != 0) {
        return std::nullopt;
    }
    return loss_counters{counts.overrun, counts.buf_overrun, counts.frame, counts.parity};
}

class termios_comm_device : public comm_device {
public:
    explicit termios_comm_device(int fd) : fd_(fd), counters_(read_counters(fd)) {}
    ~termios_comm_device() override {
        ioctl(fd_, TIOCNXCL);
        close(fd_);  // also releases the flock
    }

    int descriptor() const override { return fd_; }

    int read(std::uint8_t* buffer, int size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, static_cast<std::size_t>(size));
            if (n > 0) {
                check_counters();
                return static_cast<int>(n);
            }
            if (n == 0) {
                return -1;  // hung up
            }
            if (errno == EINTR) {
                continue;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
        }
    }

    bool configure(const comm_dcb& dcb) override {
        const std::optional<speed_t> speed = speed_for(dcb.baud_rate);
        termios settings{};
        if (!speed || tcgetattr(fd_, &settings) != 0) {
            return false;
        }
        // Raw bytes: no echo, no line editing, no translation of CR or NL, no
        // XON/XOFF, no stripping, no signals; the modem lines are not flow control.
        cfmakeraw(&settings);
        settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ISTRIP | INPCK);
        settings.c_cflag &=
            ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
        settings.c_cflag |= CLOCAL | CREAD | size_flag(dcb.byte_size) | parity_flags(dcb.parity);
        if (dcb.stop_bits != 0) {
            settings.c_cflag |= CSTOPB;
        }
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        cfsetispeed(&settings, *speed);
        cfsetospeed(&settings, *speed);
        return tcsetattr(fd_, TCSANOW, &settings) == 0;
    }

    bool set_line(int function) override {
        int bits = 0;
        unsigned long request = 0;
        switch (function) {
            case SETDTR:
                bits = TIOCM_DTR;
                request = TIOCMBIS;
                break;
            case CLRDTR:
                bits = TIOCM_DTR;
                request = TIOCMBIC;
                break;
            case SETRTS:
                bits = TIOCM_RTS;
                request = TIOCMBIS;
                break;
            case CLRRTS:
                bits = TIOCM_RTS;
                request = TIOCMBIC;
                break;
            default:
                return false;
        }
        if (ioctl(fd_, request, &bits) == 0) {
            return true;
        }
        // A pseudo-terminal has no modem lines: the request does nothing and
        // is no error. Any other failure is one.
        return errno == ENOTTY || errno == EINVAL;
    }

    std::uint8_t modem_status() override {
        int lines = 0;
        if (ioctl(fd_, TIOCMGET, &lines) != 0) {
            return 0;
        }
        std::uint8_t status = 0;
        for (const line_row& row : line_table) {
            if ((lines & row.termios_bit) != 0) {
                status |= row.status_bit;
            }
        }
        return status;
    }

    void discard_input() override { tcflush(fd_, TCIFLUSH); }

    unsigned take_errors() override {
        const unsigned errors = errors_;
        errors_ = 0;
        return errors;
    }
    std::uint64_t take_lost_bytes() override {
        const std::uint64_t lost = lost_;
        lost_ = 0;
        return lost;
    }

private:
    void check_counters() {
        if (!counters_) {
            return;
        }
        const std::optional<loss_counters> now = read_counters(fd_);
        if (!now) {
            return;
        }
        const long overrun = now->overrun - counters_->overrun;
        const long buf_overrun = now->buf_overrun - counters_->buf_overrun;
        errors_ |= (overrun > 0 ? CE_OVERRUN : 0u) | (buf_overrun > 0 ? CE_RXOVER : 0u) |
                   (now->frame != counters_->frame ? CE_FRAME : 0u) |
                   (now->parity != counters_->parity ? CE_RXPARITY : 0u);
        lost_ += static_cast<std::uint64_t>(std::max(0L, overrun) + std::max(0L, buf_overrun));
        counters_ = now;
    }

    int fd_;
    std::optional<loss_counters> counters_;  // none: the device keeps no counters
    unsigned errors_ = 0;
    std::uint64_t lost_ = 0;
};

}  // namespace

bool baud_supported(unsigned baud) {
    return speed_for(baud).has_value();
}

termios_open_result open_termios_device(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {nullptr, errno == EBUSY ? IE_OPEN : IE_NOPEN, errno};
    }
    if (!isatty(fd)) {
        close(fd);
        return {nullptr, IE_HARDWARE, ENOTTY};
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return {nullptr, IE_OPEN, EBUSY};
    }
    ioctl(fd, TIOCEXCL);
    return {std::make_shared<termios_comm_device>(fd), 0};
}
