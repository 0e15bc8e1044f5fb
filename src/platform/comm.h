// SPDX-License-Identifier: GPL-3.0-or-later
// The serial comm driver: OpenComm and its companions over POSIX termios.
//
// "COM<n>" maps to a device through the mapping the program installs
// (set_com_port_mapping: COM2 to /dev/ttyUSB0), by default /dev/ttyS<n-1>; a
// name starting with "/" is a device path. The device is opened exclusively, non-blocking, raw
// 8-N-1.
//
// The driver keeps a receive queue and fills it from the device whenever the
// host reports the descriptor readable; while bytes are waiting and
// notification is enabled, one WM_COMMNOTIFY (wparam: id, lparam: CN_RECEIVE)
// is pending for the window at a time. The queue holds at least MIN_RX_QUEUE
// bytes and at least a minute of input at the line's speed, whatever size
// open_comm was given. It never throws a byte away: when it is full the
// driver stops watching the device, whose kernel buffer holds what follows,
// and takes it in as soon as read_comm has made room. Bytes are lost only
// where the device itself loses them (a UART's overrun, a kernel buffer full
// past its bound); get_comm_error reports that with CE_OVERRUN or CE_RXOVER
// and the count of bytes lost.
//
// Whatever error ends a read, a port that still holds or later receives bytes
// is notified again. A device that vanishes (unplugged, hung up) shows as a
// negative read_comm and CE_IOE from get_comm_error, and the window is
// notified of it once; its descriptor is no longer watched, and opening the
// same name again closes the dead port first. A memory device attached under
// a name wins over the mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "types.h"

// open_comm errors.
constexpr int IE_BADID = -1;      // the name maps to no device
constexpr int IE_OPEN = -2;       // the port is open already (here or in another program)
constexpr int IE_NOPEN = -3;      // the device cannot be opened (missing, no permission)
constexpr int IE_MEMORY = -4;     // a receive queue of size 0
constexpr int IE_DEFAULT = -5;    // the settings record is malformed
constexpr int IE_HARDWARE = -10;  // not a terminal, or the settings cannot be applied
constexpr int IE_BYTESIZE = -11;
constexpr int IE_BAUDRATE = -12;

// get_comm_error bits.
constexpr unsigned CE_RXOVER = 0x0001;  // receive queue overflow
constexpr unsigned CE_OVERRUN = 0x0002;
constexpr unsigned CE_RXPARITY = 0x0004;
constexpr unsigned CE_FRAME = 0x0008;
constexpr unsigned CE_IOE = 0x0400;   // the device failed or vanished
constexpr unsigned CE_MODE = 0x8000;  // the id names no open port

// Modem status bits, in the layout of the serial controller's status register.
constexpr std::uint8_t MS_CTS_ON = 0x10;
constexpr std::uint8_t MS_DSR_ON = 0x20;
constexpr std::uint8_t MS_RING_ON = 0x40;
constexpr std::uint8_t MS_RLSD_ON = 0x80;  // data carrier detect

// The port's settings record.
struct comm_dcb {
    int id = 0;
    unsigned baud_rate = 9600;
    int byte_size = 8;
    int parity = 0;     // 0 none, 1 odd, 2 even
    int stop_bits = 0;  // 0 one, 1 one and a half, 2 two
    bool binary = true;
    bool null_strip = false;
};

struct comm_status {
    unsigned in_queue = 0;  // bytes waiting
    unsigned out_queue = 0;
    std::uint64_t lost_bytes = 0;  // bytes the device lost since the last get_comm_error
};

// The smallest receive queue: over a minute of input at 38400 baud.
constexpr unsigned MIN_RX_QUEUE = 256 * 1024;

// The port's id (0 or more), or an IE_* error.
// The n of a "COM<n>" name (letters in any case), or nothing for another name.
std::optional<unsigned> com_number(const std::string& name);

int open_comm(const std::string& name, unsigned rx_queue_size, unsigned tx_queue_size);
// 0, or -1 when the id names no open port.
int close_comm(int id);
int get_comm_state(int id, comm_dcb& dcb);  // 0, or -1 for an unknown id
// Parses "COMn:baud,parity,data,stop" into the record; negative on a malformed text.
int build_comm_dcb(const std::string& text, comm_dcb& dcb);
// 0, or IE_BADID (unknown id), IE_BAUDRATE (a speed the driver does not offer),
// IE_BYTESIZE, IE_DEFAULT (parity or stop bits out of range), IE_HARDWARE.
int set_comm_state(const comm_dcb& dcb);
int flush_comm(int id, int queue);  // 0 transmit, 1 receive
bool enable_comm_notification(int id, hwnd window, int rx_threshold, int tx_threshold);
// SETDTR, CLRDTR, SETRTS, CLRRTS: 0, or negative. A device without modem lines
// (a pseudo-terminal) accepts the request and does nothing.
int escape_comm_function(int id, int function);
// The plain form of SetCommEventMask: sets the event mask and returns the
// current modem status byte, which reception reads for the block line.
std::uint8_t set_comm_event_mask(int id, unsigned mask);
std::uint8_t comm_modem_status(int id);
// Reads at most size bytes from the receive queue (refilling it from the
// device when it is empty): the count, or 0 when nothing is waiting. While a
// port error is pending (until get_comm_error clears it) nothing is read and
// the result is -1; a failed device raises CE_IOE again whenever its queue is
// found empty, so its reads stay negative once the queued bytes are taken.
int read_comm(int id, void* buffer, int size);
// Returns and clears the error bits and the lost-byte count; fills status
// when given. Bytes waiting after the errors are cleared are notified again.
int get_comm_error(int id, comm_status* status);
// True when the port's device has failed or vanished and every byte it
// delivered has been read (and for an id that names no open port). Asks
// without taking the port's errors.
bool comm_device_lost(int id);
// Why the last open_comm or set_comm_state failed, as one line naming the
// device ("/dev/ttyUSB0: Permission denied: add yourself to the dialout
// group", "/dev/ttyUSB0 is in use by another program"); "" after a success.
std::string comm_failure_reason();
// Where "COM<n>" leads, asked afresh at every open: the device path, or "" for
// none (the default device then). The program keeps the mapping with its
// settings; the driver only asks.
struct com_port_mapping {
    std::function<std::string(unsigned n)> device;  // empty: no port is mapped
    std::string kept_in;  // where the user mends a mapping ("[Ports]"), for failure texts
};
void set_com_port_mapping(com_port_mapping mapping);
// Where the installed mapping is kept, as set_com_port_mapping gave it.
const std::string& com_port_mapping_home();
// The path the mapping gives "COM<n>", or "".
std::string mapped_com_device(unsigned n);
// The device a port name stands for ("COM2" through the mapping), or
// nothing when it maps to none. Memory devices are not considered.
std::optional<std::string> com_port_device(const std::string& name);
// The device "COM<n>" stands for when the mapping names none: the n-th serial port of
// the system, /dev/ttyS<n-1>. n is 1 or more.
std::string default_com_device(unsigned n);

// A device under the driver: the real termios device, or a memory device.
class comm_device {
public:
    virtual ~comm_device() = default;
    virtual int descriptor() const { return -1; }  // -1: not watched through a descriptor
    // Bytes read (0 none waiting), or -1 when the device failed or vanished.
    virtual int read(std::uint8_t* buffer, int size) = 0;
    virtual bool configure(const comm_dcb& dcb) = 0;
    virtual bool set_line(int function) = 0;  // SETDTR ... CLRRTS
    virtual std::uint8_t modem_status() = 0;
    // Discards what the device holds for reading (flush_comm of the receive queue).
    virtual void discard_input() {}
    // CE_* bits the device has seen since the last call (line errors).
    virtual unsigned take_errors() { return 0; }
    // Bytes the device lost since the last call (overruns of its buffers).
    virtual std::uint64_t take_lost_bytes() { return 0; }
    // Called by the driver so that a device without a descriptor can say that
    // bytes are waiting.
    std::function<void()> on_data;
};

// An in-memory device for tests: the test feeds bytes, sets line states and
// injects errors. Attach it under a port name before the port is opened. Like
// a kernel's terminal buffer it holds what the driver has not taken yet; with
// a bound set, bytes it would hold past the bound are lost and reported as an
// overrun (CE_RXOVER and the count).
class memory_comm_device : public comm_device {
public:
    void feed(const std::vector<std::uint8_t>& bytes);
    void feed(const std::uint8_t* bytes, std::size_t count);
    void set_buffer_bound(std::size_t bytes) { bound_ = bytes; }
    std::size_t held() const { return pending_.size() - read_at_; }
    void set_modem_status(std::uint8_t status) { status_ = status; }
    void inject_error(unsigned ce_bits) { pending_error_ |= ce_bits; }
    // The device goes away as an unplugged adapter does: reads fail from now on,
    // and the driver hears of it at once, as a real device's hang-up wakes poll.
    void vanish();
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    const comm_dcb& settings() const { return settings_; }
    unsigned take_injected_error() {
        unsigned e = pending_error_;
        pending_error_ = 0;
        return e;
    }

    int read(std::uint8_t* buffer, int size) override;
    bool configure(const comm_dcb& dcb) override {
        settings_ = dcb;
        return true;
    }
    bool set_line(int function) override;
    std::uint8_t modem_status() override { return status_; }
    void discard_input() override;
    unsigned take_errors() override { return take_injected_error(); }
    std::uint64_t take_lost_bytes() override {
        const std::uint64_t lost = lost_;
        lost_ = 0;
        return lost;
    }

private:
    std::vector<std::uint8_t> pending_;
    std::size_t read_at_ = 0;
    std::uint8_t status_ = 0;
    unsigned pending_error_ = 0;
    std::size_t bound_ = 0;  // 0: no bound
    std::uint64_t lost_ = 0;
    bool vanished_ = false;
    bool dtr_ = false;
    bool rts_ = false;
    comm_dcb settings_;
};

// Makes open_comm(port_name) use the memory device; detach with nullptr.
void attach_memory_device(const std::string& port_name, std::shared_ptr<memory_comm_device> device);
// Closes every port and forgets attached devices.
void reset_comm();
