// SPDX-License-Identifier: GPL-3.0-or-later
// The comm driver on the memory device: notifications, the receive queue,
// errors, a vanishing device, settings and the mapping of port names.
#include "platform/comm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "platform/comm_internal.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/scratch_directory.h"
#include "test_port_mapping.h"

namespace {

// What the test window received; written by its procedure only.
struct notification_log {
    // Holds whole messages, not a count, so tests can check which port and which event each
    // notification names.
    std::vector<message> received;
};
notification_log notifications;

// Answering WM_COMMNOTIFY with 0 keeps it out of the default handling. Other messages go on to
// default_window_proc and leave no trace in the log.
lresult recording_proc(hwnd window, unsigned id, wparam wp, lparam lp) {
    if (id == WM_COMMNOTIFY) {
        notifications.received.push_back({window, id, wp, lp});
        return 0;
    }
    return default_window_proc(window, id, wp, lp);
}

// googletest builds a new fixture for each test, so the device, the scratch directory and the
// window handle are new each time. The window list, the open ports and the notification log
// outlive a test and are reset by hand in SetUp.
class comm_test : public ::testing::Test {
protected:
    test_port_mapping ports;
    void SetUp() override {
        reset_windows();
        reset_comm();
        notifications = {};
        register_class({"comm_test", 0, recording_proc, 0});
        window = create_window("comm_test", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0);
        ASSERT_NE(window, 0);
        // The device must be attached before a test opens COM2, because open_comm looks the name
        // up at that moment. Without it the name would lead to a device path on the machine
        // running the tests.
        attach_memory_device("COM2", device);
    }
    void TearDown() override {
        // Ports go before windows, so no open port is left pointing at a window that has been
        // destroyed.
        reset_comm();
        reset_windows();
    }

    int open_port(unsigned queue_size = 4096) {
        const int id = open_comm("COM2", queue_size, 512);
        // EXPECT is used because the fatal ASSERT macros need a function returning void. A failed
        // open therefore still hands its negative code to the caller.
        EXPECT_GE(id, 0);
        return id;
    }
    // Reads one byte at a time until the queue is empty, as reception does.
    std::vector<std::uint8_t> read_all(int id) {
        std::vector<std::uint8_t> bytes;
        std::uint8_t byte = 0;
        // A result of 0 (queue empty) and a negative one (error pending) both end the loop. Tests
        // that care about the difference call read_comm or get_comm_error afterwards.
        while (read_comm(id, &byte, 1) == 1) {
            bytes.push_back(byte);
        }
        return bytes;
    }

    headless_host host;
    hwnd window = 0;
    // Shared with the driver, so a test can still feed or inspect the device after its port has
    // been closed.
    std::shared_ptr<memory_comm_device> device = std::make_shared<memory_comm_device>();
    scratch_directory scratch{"zanvik-comm"};
    // Must stay below scratch: members are initialised in declaration order, and this one reads
    // the directory's name.
    std::string config_dir = scratch.string();
};

TEST_F(comm_test, one_notification_is_pending_while_bytes_wait) {
    const int id = open_port();
    ASSERT_TRUE(enable_comm_notification(id, window, 1, -1));
    host.pump();
    EXPECT_TRUE(notifications.received.empty());

    // Two feeds, five bytes, and no pump in between: they must merge into a single message. The
    // values include 0x00, 0x11 and 0x13, which a text or flow control layer would swallow.
    device->feed({'Q', 0x00, 0x11});
    device->feed({0x13, 0xFF});
    host.pump();
    ASSERT_EQ(notifications.received.size(), 1u);
    // The message carries the port id in wp and the event in the low word of lp, so one window can
    // serve several ports.
    EXPECT_EQ(notifications.received[0].wp, static_cast<wparam>(id));
    EXPECT_EQ(notifications.received[0].lp, make_lparam(CN_RECEIVE, 0));

    // Taking some bytes is no answer yet: more bytes post nothing new.
    std::uint8_t byte = 0;
    ASSERT_EQ(read_comm(id, &byte, 1), 1);
    EXPECT_EQ(byte, 'Q');
    device->feed({0x42});
    host.pump();
    EXPECT_EQ(notifications.received.size(), 1u);

    // The remaining four bytes of the first two feeds come first, then the late 0x42. The read
    // that ends read_all returns 0, and finding the queue empty is what arms the next
    // notification.
    EXPECT_EQ(read_all(id), (std::vector<std::uint8_t>{0x00, 0x11, 0x13, 0xFF, 0x42}));
    EXPECT_EQ(read_comm(id, &byte, 1), 0);
    // The queue was found empty: the next byte notifies again.
    device->feed({0x55});
    host.pump();
    EXPECT_EQ(notifications.received.size(), 2u);
}

TEST_F(comm_test, bytes_waiting_before_notification_is_enabled_notify_at_once) {
    const int id = open_port();
    device->feed({1, 2, 3});
    host.pump();
    EXPECT_TRUE(notifications.received.empty());
    // Enabling looks at what is already queued. Otherwise bytes that came before the window was
    // registered would sit there until more arrived.
    ASSERT_TRUE(enable_comm_notification(id, window, 1, -1));
    host.pump();
    EXPECT_EQ(notifications.received.size(), 1u);
    // A threshold of -1 asks for no notifications.
    EXPECT_EQ(read_all(id).size(), 3u);
    ASSERT_TRUE(enable_comm_notification(id, window, -1, -1));
    device->feed({4});
    host.pump();
    EXPECT_EQ(notifications.received.size(), 1u);
}

// Five bytes are taken as 3, then 2 although 8 are asked for, then 0. A short count is a normal
// result, and asking for 0 bytes is not an error.
TEST_F(comm_test, read_takes_at_most_the_asked_count) {
    const int id = open_port();
    device->feed({1, 2, 3, 4, 5});
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(read_comm(id, buffer, 3), 3);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(read_comm(id, buffer, 8), 2);
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(read_comm(id, buffer, 8), 0);
    EXPECT_EQ(read_comm(id, buffer, 0), 0);
}

// A byte pattern that tells every position apart, so a lost or repeated
// stretch shows.
std::vector<std::uint8_t> numbered_bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The second term breaks the 256-step cycle of the first. Index 0 gives 0, while index 256
        // gives 33536 + 1, which is 1 after truncation, so a stretch shifted by 256 bytes does not
        // compare equal.
        bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 251);
    }
    return bytes;
}

// Whatever size it is asked for, the queue holds over a minute of input; when
// it is full the device keeps the rest, and nothing is lost or reordered.
TEST_F(comm_test, a_full_queue_leaves_the_rest_in_the_device_and_loses_nothing) {
    // The 4 asked for is raised to MIN_RX_QUEUE, as in_queue shows further down.
    const int id = open_port(4);
    ASSERT_TRUE(enable_comm_notification(id, window, 1, -1));
    const std::vector<std::uint8_t> sent = numbered_bytes(MIN_RX_QUEUE + 70000);
    device->feed(sent);
    device->feed(sent.data(), 1000);  // more while full: still kept
    // The queue takes MIN_RX_QUEUE bytes of the first feed and leaves 70000 in the device. The
    // second feed adds 1000, which makes 71000.
    EXPECT_EQ(device->held(), 71000u);
    comm_status status;
    EXPECT_EQ(get_comm_error(id, &status), 0);
    EXPECT_EQ(status.in_queue, MIN_RX_QUEUE);
    std::vector<std::uint8_t> expected = sent;
    expected.insert(expected.end(), sent.begin(), sent.begin() + 1000);
    // Each read makes room that is refilled from the device, so this one loop returns the queued
    // bytes and the held ones in the order they were fed.
    EXPECT_EQ(read_all(id), expected);
    EXPECT_EQ(get_comm_error(id, &status), 0);
    EXPECT_EQ(status.lost_bytes, 0u);
}

// A device that loses bytes (its buffer full past its bound) is reported as
// an overrun with the count lost; what it kept still arrives in order.
TEST_F(comm_test, bytes_the_device_lost_are_counted_and_what_follows_arrives) {
    const int id = open_port();
    device->set_buffer_bound(1000);
    // The queue takes MIN_RX_QUEUE and the device keeps its bound of 1000, so of the 1500 bytes
    // beyond the queue 500 are lost.
    const std::vector<std::uint8_t> sent = numbered_bytes(MIN_RX_QUEUE + 1500);
    device->feed(sent);
    std::uint8_t byte = 0;
    // The pending error fails the read although the queue is full of data. No byte is taken, and
    // get_comm_error has to collect the error before reading can go on.
    EXPECT_LT(read_comm(id, &byte, 1), 0);
    comm_status status;
    EXPECT_EQ(get_comm_error(id, &status), static_cast<int>(CE_RXOVER));
    EXPECT_EQ(status.lost_bytes, 500u);
    // What was lost is the tail: the newest 500 bytes are dropped and the older ones are kept.
    EXPECT_EQ(read_all(id), std::vector<std::uint8_t>(sent.begin(), sent.end() - 500));
    device->feed({1, 2, 3});
    EXPECT_EQ(read_all(id), (std::vector<std::uint8_t>{1, 2, 3}));
    // The earlier call took both the error and the count, so each loss is reported once.
    EXPECT_EQ(get_comm_error(id, &status), 0);
    EXPECT_EQ(status.lost_bytes, 0u);
}

// An error that ends a read never leaves the port without a notification:
// bytes still queued are notified again, and so are bytes that come later.
TEST_F(comm_test, an_error_that_ends_a_read_is_followed_by_a_notification) {
    const int id = open_port();
    ASSERT_TRUE(enable_comm_notification(id, window, 1, -1));
    device->feed({1, 2, 3});
    host.pump();
    ASSERT_EQ(notifications.received.size(), 1u);
    device->inject_error(CE_RXOVER);
    std::uint8_t byte = 0;
    // The failed read leaves 1, 2 and 3 in the queue but counts as the answer to the notification,
    // which is why the pump below posts a second one.
    EXPECT_LT(read_comm(id, &byte, 1), 0);  // the notification's read ends here
    host.pump();
    EXPECT_EQ(notifications.received.size(), 2u);  // the bytes still waiting
    EXPECT_EQ(get_comm_error(id, nullptr), static_cast<int>(CE_RXOVER));
    EXPECT_EQ(read_all(id), (std::vector<std::uint8_t>{1, 2, 3}));
    device->inject_error(CE_OVERRUN);
    EXPECT_LT(read_comm(id, &byte, 1), 0);  // an error with nothing queued
    // Takes the error away; left pending, it would fail the read_all at the end of the test.
    get_comm_error(id, nullptr);
    device->feed({4});
    host.pump();
    EXPECT_EQ(notifications.received.size(), 3u);
    EXPECT_EQ(read_all(id), (std::vector<std::uint8_t>{4}));
}

// Errors build up as a set of bits and block reading until they are collected. The byte 7 fed
// before the error is still there afterwards.
TEST_F(comm_test, injected_errors_fail_reads_until_get_comm_error_takes_them) {
    const int id = open_port();
    device->feed({7});
    device->inject_error(CE_FRAME | CE_OVERRUN);
    std::uint8_t byte = 0;
    EXPECT_LT(read_comm(id, &byte, 1), 0);
    EXPECT_EQ(get_comm_error(id, nullptr), static_cast<int>(CE_FRAME | CE_OVERRUN));
    EXPECT_EQ(get_comm_error(id, nullptr), 0);
    EXPECT_EQ(read_comm(id, &byte, 1), 1);
    EXPECT_EQ(byte, 7);
    // The error can be collected without a read failing first.
    device->inject_error(CE_RXPARITY);
    EXPECT_EQ(get_comm_error(id, nullptr), static_cast<int>(CE_RXPARITY));
}

TEST_F(comm_test, a_vanished_device_keeps_failing_and_a_new_open_tries_afresh) {
    const int id = open_port();
    device->feed({'K', 'L'});
    device->vanish();
    std::uint8_t byte = 0;
    // The loss of the device is reported ahead of the two queued bytes. After get_comm_error has
    // been called once, they can be read.
    EXPECT_LT(read_comm(id, &byte, 1), 0);
    comm_status status;
    EXPECT_EQ(get_comm_error(id, &status), static_cast<int>(CE_IOE));
    // What arrived before it went is still delivered.
    EXPECT_EQ(status.in_queue, 2u);
    EXPECT_EQ(read_all(id), (std::vector<std::uint8_t>{'K', 'L'}));
    // With the queue drained the failure is permanent: unlike a line error, CE_IOE comes back on
    // each of the two calls below.
    EXPECT_LT(read_comm(id, &byte, 1), 0);
    EXPECT_EQ(get_comm_error(id, nullptr), static_cast<int>(CE_IOE));
    EXPECT_EQ(get_comm_error(id, nullptr), static_cast<int>(CE_IOE));
    EXPECT_EQ(comm_modem_status(id), 0);

    // The dead port does not hold the name: a new device under it opens.
    auto replacement = std::make_shared<memory_comm_device>();
    attach_memory_device("COM2", replacement);
    // The old id was never closed. A port whose device is gone does not count as holding COM2,
    // whereas a live one would give IE_OPEN.
    const int again = open_comm("COM2", 4096, 512);
    ASSERT_GE(again, 0);
    replacement->feed({'M'});
    EXPECT_EQ(read_all(again), (std::vector<std::uint8_t>{'M'}));
    EXPECT_EQ(close_comm(again), 0);
}

TEST_F(comm_test, a_live_port_cannot_be_opened_twice_and_closing_frees_it) {
    const int id = open_port();
    EXPECT_EQ(open_comm("COM2", 4096, 512), IE_OPEN);
    // Port names are compared without regard to case, so the lower case spelling meets the same
    // open port.
    EXPECT_EQ(open_comm("com2", 4096, 512), IE_OPEN);
    EXPECT_EQ(close_comm(id), 0);
    // The id is dead after the first close, and closing it again is refused rather than ignored.
    EXPECT_EQ(close_comm(id), -1);
    const int again = open_port();
    EXPECT_GE(again, 0);
}

TEST_F(comm_test, a_closed_port_hears_nothing_more_from_its_device) {
    const int id = open_port();
    ASSERT_TRUE(enable_comm_notification(id, window, 1, -1));
    ASSERT_EQ(close_comm(id), 0);
    device->feed({1, 2});
    host.pump();
    EXPECT_TRUE(notifications.received.empty());
    std::uint8_t byte = 0;
    EXPECT_LT(read_comm(id, &byte, 1), 0);
    // CE_MODE is the answer for an id with no open port behind it.
    EXPECT_EQ(get_comm_error(id, nullptr), static_cast<int>(CE_MODE));
}

TEST_F(comm_test, flush_discards_the_receive_queue) {
    const int id = open_port();
    device->feed({1, 2, 3});
    // Queue 1 is the receive queue. Queue 0 is accepted too, while any number such as 5 and an id
    // that is not open give a negative result.
    EXPECT_EQ(flush_comm(id, 1), 0);
    std::uint8_t byte = 0;
    EXPECT_EQ(read_comm(id, &byte, 1), 0);
    EXPECT_EQ(flush_comm(id, 0), 0);
    EXPECT_LT(flush_comm(id, 5), 0);
    EXPECT_LT(flush_comm(id + 1, 1), 0);
}

TEST_F(comm_test, settings_lines_and_modem_status_reach_the_device) {
    const int id = open_port();
    comm_dcb dcb;
    ASSERT_EQ(get_comm_state(id, dcb), 0);
    EXPECT_EQ(dcb.id, id);
    // Building only fills in the record. The device sees nothing until set_comm_state, which finds
    // the port through dcb.id.
    ASSERT_EQ(build_comm_dcb("COM2:19200,n,8,1", dcb), 0);
    EXPECT_EQ(dcb.baud_rate, 19200u);
    dcb.baud_rate = 38400;
    ASSERT_EQ(set_comm_state(dcb), 0);
    EXPECT_EQ(device->settings().baud_rate, 38400u);
    EXPECT_EQ(device->settings().byte_size, 8);
    EXPECT_FALSE(device->settings().null_strip);

    EXPECT_EQ(escape_comm_function(id, SETDTR), 0);
    EXPECT_EQ(escape_comm_function(id, SETRTS), 0);
    EXPECT_TRUE(device->dtr());
    EXPECT_TRUE(device->rts());
    EXPECT_EQ(escape_comm_function(id, CLRDTR), 0);
    EXPECT_EQ(escape_comm_function(id, CLRRTS), 0);
    EXPECT_FALSE(device->dtr());
    EXPECT_FALSE(device->rts());
    EXPECT_LT(escape_comm_function(id, 99), 0);

    device->set_modem_status(MS_DSR_ON | MS_RLSD_ON);
    // The returned value is the state of the modem lines, even with an event mask of 0.
    EXPECT_EQ(set_comm_event_mask(id, 0), MS_DSR_ON | MS_RLSD_ON);
    device->set_modem_status(MS_CTS_ON);
    EXPECT_EQ(comm_modem_status(id), MS_CTS_ON);
}

TEST_F(comm_test, zero_bytes_are_data_unless_null_stripping_is_asked_for) {
    const int id = open_port();
    device->feed({0, 'A', 0});
    EXPECT_EQ(read_all(id), (std::vector<std::uint8_t>{0, 'A', 0}));
    comm_dcb dcb;
    get_comm_state(id, dcb);
    // Stripping applies to bytes fed after the setting is made: 0, 'B', 0 then arrives as 'B'
    // alone, while the same shape came through whole above.
    dcb.null_strip = true;
    ASSERT_EQ(set_comm_state(dcb), 0);
    device->feed({0, 'B', 0});
    EXPECT_EQ(read_all(id), (std::vector<std::uint8_t>{'B'}));
}

TEST_F(comm_test, unsound_settings_are_refused) {
    const int id = open_port();
    comm_dcb dcb;
    get_comm_state(id, dcb);
    // Each refused case starts again from this copy, so exactly one field is wrong and the error
    // code can only come from that field.
    const comm_dcb good = dcb;
    dcb.baud_rate = 12345;
    EXPECT_EQ(set_comm_state(dcb), IE_BAUDRATE);
    dcb = good;
    dcb.byte_size = 9;
    EXPECT_EQ(set_comm_state(dcb), IE_BYTESIZE);
    dcb = good;
    dcb.id = id + 5;
    EXPECT_EQ(set_comm_state(dcb), IE_BADID);
    // A refused record changes nothing in the device, not even the fields that were valid.
    EXPECT_EQ(device->settings().baud_rate, good.baud_rate);
    for (unsigned baud : {1200u, 2400u, 4800u, 9600u, 19200u, 38400u}) {
        dcb = good;
        dcb.baud_rate = baud;
        EXPECT_EQ(set_comm_state(dcb), 0) << baud;
    }
}

TEST(build_comm_dcb_test, parses_the_mode_text_and_leaves_the_record_alone_when_malformed) {
    // Parity n, o, e becomes 0, 1, 2 and stop bits 1, 1.5, 2 become 0, 1, 2. A baud rate of 96 is
    // short for 9600, and case and spaces do not matter.
    const struct {
        const char* text;
        int result;
        unsigned baud;
        int parity, byte_size, stop_bits;
    } cases[] = {
        {"COM2:19200,n,8,1", 0, 19200, 0, 8, 0},
        {"com1:96,e,7,2", 0, 9600, 2, 7, 2},
        {"COM3: 1200 , O , 8 , 1.5", 0, 1200, 1, 8, 1},
        {"COM1:38400", 0, 38400, 0, 8, 0},
        {"19200,n,8,1", -1, 0, 0, 0, 0},
        {"LPT1:9600,n,8,1", -1, 0, 0, 0, 0},
        {"COMX:9600,n,8,1", -1, 0, 0, 0, 0},
        {"COM:9600,n,8,1", -1, 0, 0, 0, 0},
        {"COM2:fast,n,8,1", -1, 0, 0, 0, 0},
        {"COM2:9600,x,8,1", -1, 0, 0, 0, 0},
        {"COM2:9600,n,9,1", -1, 0, 0, 0, 0},
        {"COM2:9600,n,8,3", -1, 0, 0, 0, 0},
        {"COM2:9600,n,8,1,9", -1, 0, 0, 0, 0},
        {"", -1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        comm_dcb dcb;
        // No case in the table uses 4800, so finding it afterwards proves the record was not
        // written. The other fields start at the values expected for "COM1:38400", which names
        // only a speed.
        dcb.baud_rate = 4800;
        dcb.parity = 0;
        dcb.byte_size = 8;
        dcb.stop_bits = 0;
        EXPECT_EQ(build_comm_dcb(c.text, dcb), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(dcb.baud_rate, c.baud) << c.text;
            EXPECT_EQ(dcb.parity, c.parity) << c.text;
            EXPECT_EQ(dcb.byte_size, c.byte_size) << c.text;
            EXPECT_EQ(dcb.stop_bits, c.stop_bits) << c.text;
        } else {
            // Several texts have a valid speed and fail in a later field, so a parser that stored
            // fields as it went would be caught here.
            EXPECT_EQ(dcb.baud_rate, 4800u) << c.text;
        }
    }
}

TEST_F(comm_test, port_names_map_through_the_installed_mapping) {
    ports.map(3, "/dev/ttyUSB0");
    // Not an absolute path, so COM4 maps to nothing. Unmapped COM1 and COM2 fall back to ttyS0 and
    // ttyS1, one below the port number.
    ports.map(4, "ttyUSB1");
    const struct {
        const char* name;
        std::optional<std::string> path;
    } cases[] = {
        {"COM1", "/dev/ttyS0"},       {"COM2", "/dev/ttyS1"}, {"com2", "/dev/ttyS1"},
        {"COM3", "/dev/ttyUSB0"},     {"COM4", std::nullopt}, {"COM0", std::nullopt},
        {"COM", std::nullopt},        {"COMx", std::nullopt}, {"LPT1", std::nullopt},
        {"/dev/pts/7", "/dev/pts/7"}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(device_path(c.name), c.path) << c.name;
    }
}

TEST_F(comm_test, open_failures_give_their_error_codes) {
    ports.map(3, config_dir + "/no-such-tty");
    ports.map(4, "relative/tty");
    // This path exists and can be opened but is no terminal, which separates IE_HARDWARE from the
    // IE_NOPEN of a missing path.
    ports.map(5, "/dev/null");
    const struct {
        const char* name;
        unsigned queue;
        int expected;
    } cases[] = {
        {"COM3", 4096, IE_NOPEN},     // mapped to a missing device
        {"COM4", 4096, IE_BADID},     // mapped to no device path
        {"COM0", 4096, IE_BADID},     // no default device
        {"LPT1", 4096, IE_BADID},     // not a port name
        {"COM5", 4096, IE_HARDWARE},  // not a terminal
        {"/nonexistent/tty", 4096, IE_NOPEN},
        {"COM2", 0, IE_MEMORY},  // no room for a single byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(open_comm(c.name, c.queue, 512), c.expected) << c.name;
    }
    // A failed open must not leave a descriptor behind for the host to watch.
    EXPECT_TRUE(descriptor_watches().empty());
}

TEST_F(comm_test, reset_closes_every_port_and_detaches_memory_devices) {
    // Once the memory device is detached COM2 leads to this missing path. Without the mapping the
    // last check would try the machine's own /dev/ttyS1.
    ports.map(2, config_dir + "/no-such-tty");
    const int id = open_port();
    reset_comm();
    EXPECT_EQ(get_comm_error(id, nullptr), static_cast<int>(CE_MODE));
    EXPECT_EQ(open_comm("COM2", 4096, 512), IE_NOPEN);
}

}  // namespace
