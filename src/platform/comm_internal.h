// SPDX-License-Identifier: GPL-3.0-or-later
// The comm driver's inner parts, shared by its files: the port table
// (comm.cpp), the receive queues (comm_receive.cpp), the settings
// (comm_settings.cpp), the termios device (comm_termios.cpp), the memory
// device (comm_memory.cpp) and the mapping of port names (comm_ports.cpp).
//
// A port is a slot of the table; its id is the slot's index. Every port gets a
// serial number of its own, so a device callback that arrives for a port
// already closed (and its slot perhaps reused) is recognised and ignored.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm.h"

struct comm_port {
    std::string holder;  // what it holds: the device path, or "memory:" and the port name
    std::shared_ptr<comm_device> device;
    std::deque<std::uint8_t> queue;  // the receive queue, at most `capacity` bytes
    std::size_t capacity = 0;        // never below MIN_RX_QUEUE nor a minute at the speed
    std::size_t asked_capacity = 0;  // what open_comm was given
    comm_dcb dcb;
    unsigned errors = 0;  // CE_* bits not yet taken by get_comm_error
    unsigned event_mask = 0;
    hwnd notify_window = 0;
    int rx_threshold = -1;        // bytes that make a notification; negative: none
    bool notify_pending = false;  // a WM_COMMNOTIFY is posted and not yet answered
    bool failed = false;          // the device failed or vanished; nothing is read any more
    bool watched = false;         // its descriptor is watched by the host
    // The queue is full: the device keeps what it holds (the kernel buffers a
    // terminal's input) and is not watched until read_comm has made room.
    bool throttled = false;
    std::uint64_t lost_bytes = 0;  // lost by the device since get_comm_error last took them
    std::uint64_t serial = 0;
};

// The driver's global state. The table is written by comm.cpp; the queues and
// flags of a port by comm_receive.cpp and comm_settings.cpp.
struct comm_driver_state {
    std::vector<std::unique_ptr<comm_port>> ports;  // index: id; empty: closed
    std::map<std::string, std::shared_ptr<memory_comm_device>> memory_devices;  // by port key
    std::uint64_t next_serial = 1;
};
extern comm_driver_state comm_driver;

comm_port* find_port(int id);

// comm_receive.cpp: moving bytes from the device into the queue.
void pull_device(int id);  // reads what the device holds, then notifies when due
void notify_if_due(int id, comm_port& port);
void stop_watching(comm_port& port);
// comm.cpp: starts watching the device for the port (again).
void watch_port(int id, comm_port& port);
// The queue's size for the asked minimum and the line speed.
std::size_t queue_capacity(std::size_t asked, unsigned baud);

// comm_failure.cpp: the reason comm_failure_reason gives.
void clear_comm_failure();
void note_comm_failure(std::string reason);
// What a port is called in a reason: its device path, or the port name of a memory device.
std::string port_label(const comm_port& port);

// comm_ports.cpp: port names (com_number is public, in comm.h).
// The name as the table of attached devices knows it ("com2" is "COM2").
std::string port_key(const std::string& name);
// The device a name stands for, or nothing when it maps to none.
std::optional<std::string> device_path(const std::string& name);

// comm_termios.cpp: the real device.
struct termios_open_result {
    std::shared_ptr<comm_device> device;
    int error = 0;     // IE_* when device is empty
    int os_error = 0;  // and the errno behind it
};
termios_open_result open_termios_device(const std::string& path);
bool baud_supported(unsigned baud);
