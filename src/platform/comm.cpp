// SPDX-License-Identifier: GPL-3.0-or-later
// The comm driver's port table: opening and closing ports, attaching memory
// devices. The queues live in comm_receive.cpp, the settings in comm_settings.cpp.
#include "comm.h"

#include <cerrno>

#include "comm_internal.h"
#include "device_problems.h"
#include "host.h"

comm_driver_state comm_driver;

namespace {

int free_slot() {
    for (std::size_t i = 0; i < comm_driver.ports.size(); ++i) {
        if (!comm_driver.ports[i]) {
            return static_cast<int>(i);
        }
    }
    comm_driver.ports.emplace_back();
    return static_cast<int>(comm_driver.ports.size() - 1);
}

void release(int id) {
    comm_port* port = find_port(id);
    if (port == nullptr) {
        return;
    }
    stop_watching(*port);
    port->device->on_data = nullptr;
    comm_driver.ports[static_cast<std::size_t>(id)].reset();
}

// A live port on the same device refuses the open; a failed one is closed
// first, so that a device plugged in again can be opened afresh.
bool make_room_for(const std::string& holder) {
    for (std::size_t i = 0; i < comm_driver.ports.size(); ++i) {
        const comm_port* port = comm_driver.ports[i].get();
        if (port == nullptr || port->holder != holder) {
            continue;
        }
        if (!port->failed) {
            return false;
        }
        release(static_cast<int>(i));
    }
    return true;
}

}  // namespace

// Device events for the port, ignored once the port is closed.
void watch_port(int id, comm_port& port) {
    const std::uint64_t serial = port.serial;
    auto on_event = [id, serial] {
        const comm_port* current = find_port(id);
        if (current != nullptr && current->serial == serial) {
            pull_device(id);
        }
    };
    port.device->on_data = on_event;
    const int fd = port.device->descriptor();
    if (fd >= 0) {
        watch_descriptor(fd, on_event);
        port.watched = true;
    }
}

comm_port* find_port(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= comm_driver.ports.size()) {
        return nullptr;
    }
    return comm_driver.ports[static_cast<std::size_t>(id)].get();
}

int open_comm(const std::string& name, unsigned rx_queue_size, unsigned /*tx_queue_size*/) {
    // Nothing is ever sent, so the transmit queue needs no room; a receive
    // queue without room would lose every byte.
    clear_comm_failure();
    if (rx_queue_size == 0) {
        return IE_MEMORY;
    }
    const std::string key = port_key(name);
    const auto attached = comm_driver.memory_devices.find(key);
    std::optional<std::string> path;
    std::string holder;
    if (attached != comm_driver.memory_devices.end()) {
        holder = "memory:" + key;
    } else {
        path = device_path(name);
        if (!path) {
            const std::string& home = com_port_mapping_home();
            note_comm_failure(name + " maps to no device: give it a full device path" +
                              (home.empty() ? "" : " in " + home));
            return IE_BADID;
        }
        holder = *path;
    }
    if (!make_room_for(holder)) {
        note_comm_failure(device_problem_line(path ? *path : key, EBUSY));
        return IE_OPEN;
    }
    std::shared_ptr<comm_device> device;
    if (path) {
        termios_open_result opened = open_termios_device(*path);
        if (!opened.device) {
            note_comm_failure(device_problem_line(*path, opened.os_error));
            return opened.error;
        }
        device = std::move(opened.device);
    } else {
        device = attached->second;
    }
    const int id = free_slot();
    auto port = std::make_unique<comm_port>();
    port->holder = holder;
    port->device = device;
    port->asked_capacity = rx_queue_size;
    port->capacity = queue_capacity(rx_queue_size, port->dcb.baud_rate);
    port->dcb.id = id;
    port->serial = comm_driver.next_serial++;
    if (!device->configure(port->dcb)) {
        note_comm_failure(port_label(*port) + ": the device does not take the line settings");
        return IE_HARDWARE;  // the slot stays free; the device closes with its last owner
    }
    comm_port& placed = *(comm_driver.ports[static_cast<std::size_t>(id)] = std::move(port));
    watch_port(id, placed);
    return id;
}

int close_comm(int id) {
    if (find_port(id) == nullptr) {
        return -1;
    }
    release(id);
    return 0;
}

void attach_memory_device(const std::string& port_name,
                          std::shared_ptr<memory_comm_device> device) {
    if (device) {
        comm_driver.memory_devices[port_key(port_name)] = std::move(device);
    } else {
        comm_driver.memory_devices.erase(port_key(port_name));
    }
}

void reset_comm() {
    for (std::size_t i = 0; i < comm_driver.ports.size(); ++i) {
        release(static_cast<int>(i));
    }
    comm_driver.ports.clear();
    comm_driver.memory_devices.clear();
}
