// SPDX-License-Identifier: GPL-3.0-or-later
// The serial devices offered to a user, from a made-up /dev and /sys whose
// device nodes are real pseudo-terminals: by-id names, USB adapters, UARTs
// and placeholders, the COMn mapped to each, and mapped devices gone missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/serial_devices.h"
#include "support/scratch_directory.h"
#include "test_port_mapping.h"

namespace fs = std::filesystem;

namespace {

// Builds a scratch tree standing in for /dev and /sys, points the device enumeration at it, and
// checks what it reports. SetUp redirects the roots before a test runs; the tests then add nodes,
// UART type files and COM mappings, and compare the resulting serial_device rows. The mapping
// member is consulted by number when the enumeration asks which device a port has, so entries
// added after construction still count. TearDown resets the roots and closes the pseudo-terminal
// masters.
class serial_devices : public ::testing::Test {
protected:
    scratch_directory scratch{"zanvik-serial"};
    fs::path root = scratch.path();
    // Kept open for the whole test: a pseudo-terminal's slave node goes away once its master is
    // closed, which would leave the links in the made-up /dev dangling.
    std::vector<int> masters;

    void SetUp() override {
        fs::create_directories(root / "dev/serial/by-id");
        set_serial_device_roots((root / "dev").string(), (root / "sys").string());
    }
    void TearDown() override {
        set_serial_device_roots("", "");
        for (int master : masters) {
            close(master);
        }
    }
    // A device node named `name` in the made-up /dev: a new pseudo-terminal.
    std::string node(const std::string& name) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        masters.push_back(master);
        const fs::path path = root / "dev" / name;
        // ptsname returns a static buffer, so its text is used at once. The node is a link to the
        // real slave, and the caller gets the link's path, not the slave's.
        fs::create_symlink(ptsname(master), path);
        return path.string();
    }
    void uart_type(const std::string& name, int type) {
        fs::create_directories(root / "sys/class/tty" / name);
        std::ofstream(root / "sys/class/tty" / name / "type") << type << "\n";
    }
    test_port_mapping ports;
    void map(const std::string& port, const std::string& device) {
        // Drops the three letters of "COM" and reads the rest as a number, so "COM12" maps port
        // 12; stoul throws if no digits follow.
        ports.map(static_cast<unsigned>(std::stoul(port.substr(3))), device);
    }
};

TEST_F(serial_devices, adapters_and_uarts_are_listed_with_their_by_id_names_and_ports) {
    const std::string usb1 = node("ttyUSB1");
    const std::string usb0 = node("ttyUSB0");
    const std::string acm0 = node("ttyACM0");
    const std::string uart = node("ttyS0");
    node("ttyS1");    // a placeholder without a UART
    node("ttyUSBx");  // not a device name of the kinds listed
    uart_type("ttyS0", 4);
    uart_type("ttyS1", 0);
    const std::string by_id = (root / "dev/serial/by-id/usb-Test_Modem_42-if00-port0").string();
    // A relative target resolves from the link's own directory, so two steps up from
    // dev/serial/by-id reach dev/ttyUSB1.
    fs::create_symlink("../../ttyUSB1", by_id);
    map("COM2", by_id);
    map("COM3", usb0);

    const std::vector<serial_device> devices = list_serial_devices();
    struct expected {
        std::string path;
        std::string node;
        std::vector<unsigned> ports;
    };
    // The adapters come before the UART, whatever order the nodes were made in. ttyUSB1 appears
    // once, under its by-id path, with the plain node beside it.
    const std::vector<expected> rows = {
        {acm0, acm0, {}}, {usb0, usb0, {3}}, {by_id, usb1, {2}}, {uart, uart, {}}};
    ASSERT_EQ(devices.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].path);
        EXPECT_EQ(devices[i].path, rows[i].path);
        EXPECT_EQ(devices[i].node, rows[i].node);
        EXPECT_EQ(devices[i].com_ports, rows[i].ports);
        EXPECT_EQ(devices[i].problem, "");
    }
}

TEST_F(serial_devices, a_port_mapped_to_a_device_that_is_gone_is_listed_as_missing) {
    const std::string gone = (root / "dev/ttyUSB7").string();
    map("COM1", gone);
    map("COM4", gone);
    const std::vector<serial_device> devices = list_serial_devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].path, gone);
    // Two ports on one device share a single row, with the port numbers in ascending order.
    EXPECT_EQ(devices[0].com_ports, (std::vector<unsigned>{1, 4}));
    EXPECT_EQ(devices[0].problem, "does not exist");

    EXPECT_EQ(com_port_serial_device(4).path, gone);
    EXPECT_EQ(com_port_serial_device(4).problem, "does not exist");
    // An unmapped port n falls back to ttyS(n-1) under the real /dev, not under the redirected
    // root.
    EXPECT_EQ(com_port_serial_device(2).path, "/dev/ttyS1");  // the default
    map("COM3", "ttyUSB0");                                   // a relative name opens nothing
    EXPECT_EQ(com_port_serial_device(3).problem, "maps to no device");
}

}  // namespace
