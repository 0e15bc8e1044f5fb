// SPDX-License-Identifier: GPL-3.0-or-later
// The serial devices a user can map a port to, found on this machine: the
// names under /dev/serial/by-id (udev's stable names for USB adapters, the
// same in whichever socket the adapter is), the USB adapters ttyUSB* and
// ttyACM*, and those ttyS* that have a UART behind them (the kernel makes
// placeholders for ports that are not there). Every device that the port
// mapping (set_com_port_mapping) sends a port to is listed as well, present or not, so
// a mapping to a vanished adapter shows. Nothing is opened: opening a serial
// port raises its modem lines.
#pragma once

#include <string>
#include <vector>

struct serial_device {
    std::string path;                 // the name to map a port to: by-id where one exists
    std::string node;                 // the device node it is ("/dev/ttyUSB0"), or path
    std::vector<unsigned> com_ports;  // the COMn that map to it, explicitly or by default
    std::string problem;              // "" when this user may open it, else why not
    // "PID 1234" when a lock shows another program holding it, else "" (which
    // does not prove it free: device_holders.h).
    std::string holder;
};

// The ports looked at for com_ports: COM1 to COM32.
inline constexpr unsigned LISTED_COM_PORTS = 32;

// In the order ttyACM*, ttyUSB*, ttyS* (each by number; named by by-id where
// one leads to it), then
// mapped devices not found among them.
std::vector<serial_device> list_serial_devices();
// The device that "COM<n>" opens, as list_serial_devices would show it.
serial_device com_port_serial_device(unsigned n);
// The device "COM<n>" opens when the mapping names none.
serial_device default_serial_device(unsigned n);
// The device at a path (com_ports left empty).
serial_device serial_device_at(const std::string& path);
// Where the scan looks: "/dev" and "/sys" unless set, for tests ("" restores).
void set_serial_device_roots(const std::string& dev, const std::string& sys);
