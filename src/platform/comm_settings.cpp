// SPDX-License-Identifier: GPL-3.0-or-later
// Port settings, modem lines and notification requests.
#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comm.h"
#include "comm_internal.h"
#include "messages.h"

namespace {

// The short forms of the baud rate that the mode syntax allows ("96" for 9600).
struct baud_abbreviation {
    const char* text;
    unsigned baud;
};
constexpr baud_abbreviation baud_abbreviations[] = {
    {"11", 110},  {"15", 150},  {"30", 300},  {"60", 600},   {"12", 1200},
    {"24", 2400}, {"48", 4800}, {"96", 9600}, {"19", 19200},
};

// Strips spaces and tabs only. Blank text returns early, because begin would then be npos and
// substr would throw.
std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return "";
    }
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Accepts digits alone, so a sign, an inner blank or a decimal point gives no value. The limit of
// six characters keeps the result at 999999 or less, which cannot overflow.
std::optional<unsigned> whole_number(const std::string& text) {
    if (text.empty() || text.size() > 6) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// The table comes first: "96" gives 9600, while "9600" matches no row and is read as written. An
// unlisted number such as "97" also passes as 97 here; only set_comm_state checks the speed,
// through dcb_fault.
std::optional<unsigned> parse_baud(const std::string& text) {
    for (const baud_abbreviation& row : baud_abbreviations) {
        if (text == row.text) {
            return row.baud;
        }
    }
    return whole_number(text);
}

std::optional<int> parse_parity(const std::string& text) {
    if (text.size() != 1) {
        return std::nullopt;
    }
    // The cast keeps a byte above 127 from reaching tolower as a negative value, for which its
    // behaviour is undefined.
    switch (std::tolower(static_cast<unsigned char>(text[0]))) {
        case 'n':
            return 0;
        case 'o':
            return 1;
        case 'e':
            return 2;
        case 'm':
            return 3;
        case 's':
            return 4;
        default:
            return std::nullopt;
    }
}

// Returns the record's code, not the number of bits: "1" gives 0, "1.5" gives 1 and "2" gives 2.
// The match is exact, so "2.0" is refused.
std::optional<int> parse_stop_bits(const std::string& text) {
    if (text == "1") {
        return 0;
    }
    if (text == "1.5") {
        return 1;
    }
    if (text == "2") {
        return 2;
    }
    return std::nullopt;
}

// An empty field between commas is kept as "", which the parsers refuse. Empty text gives no
// fields, and a comma at the very end adds none: "9600," yields just "9600".
std::vector<std::string> fields_of(const std::string& text) {
    std::vector<std::string> fields;
    std::stringstream in(text);
    std::string field;
    while (std::getline(in, field, ',')) {
        fields.push_back(trimmed(field));
    }
    return fields;
}

}  // namespace

// Hands out a copy of the settings last stored for the port, without asking the device. For an
// unknown id the caller's record is left alone.
int get_comm_state(int id, comm_dcb& dcb) {
    const comm_port* port = find_port(id);
    if (port == nullptr) {
        return -1;
    }
    dcb = port->dcb;
    return 0;
}

// "COMn:baud,parity,data,stop"; the fields after the baud rate may be left
// off and keep what the record holds. The record changes only when all of the
// text is sound.
int build_comm_dcb(const std::string& text, comm_dcb& dcb) {
    // The name before the colon is only checked; its number is not put into the record, whose id
    // stays as the caller had it.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || !com_number(trimmed(text.substr(0, colon)))) {
        return -1;
    }
    const std::vector<std::string> fields = fields_of(text.substr(colon + 1));
    if (fields.empty() || fields.size() > 4) {
        return -1;
    }
    // Fields are parsed into a copy, so a fault in a later field cannot leave the caller's record
    // half changed. "COM1:96,e" sets 9600 baud and even parity and keeps the data and stop bits.
    comm_dcb result = dcb;
    const std::optional<unsigned> baud = parse_baud(fields[0]);
    if (!baud) {
        return -1;
    }
    result.baud_rate = *baud;
    if (fields.size() > 1) {
        const std::optional<int> parity = parse_parity(fields[1]);
        if (!parity) {
            return -1;
        }
        result.parity = *parity;
    }
    if (fields.size() > 2) {
        const std::optional<unsigned> size = whole_number(fields[2]);
        if (!size || *size < 5 || *size > 8) {
            return -1;
        }
        result.byte_size = static_cast<int>(*size);
    }
    if (fields.size() > 3) {
        const std::optional<int> stop = parse_stop_bits(fields[3]);
        if (!stop) {
            return -1;
        }
        result.stop_bits = *stop;
    }
    dcb = result;
    return 0;
}

namespace {

// The settings record's first fault, as an IE_* error; 0 for none.
int dcb_fault(const comm_dcb& dcb) {
    if (!baud_supported(dcb.baud_rate)) {
        return IE_BAUDRATE;
    }
    if (dcb.byte_size < 5 || dcb.byte_size > 8) {
        return IE_BYTESIZE;
    }
    if (dcb.parity < 0 || dcb.parity > 4 || dcb.stop_bits < 0 || dcb.stop_bits > 2) {
        return IE_DEFAULT;
    }
    return 0;
}

// Notes the reason under the port's label and passes the error code through, so a caller can
// refuse in one return statement.
int refuse_settings(const comm_port& port, int error, const std::string& why) {
    note_comm_failure(port_label(port) + ": " + why);
    return error;
}

}  // namespace

int set_comm_state(const comm_dcb& dcb) {
    // Cleared before the first check, so that a reason noted by an earlier call does not outlast
    // this one. An unknown id adds no reason, as there is no port to label.
    clear_comm_failure();
    comm_port* port = find_port(dcb.id);
    if (port == nullptr) {
        return IE_BADID;
    }
    if (const int fault = dcb_fault(dcb); fault != 0) {
        const std::string why =
            fault == IE_BAUDRATE ? std::to_string(dcb.baud_rate) + " baud is not a speed it offers"
                                 : "the line settings are out of range";
        return refuse_settings(*port, fault, why);
    }
    if (port->failed) {
        return refuse_settings(*port, IE_HARDWARE, "the device has failed or was unplugged");
    }
    // The device must accept the settings before they are stored; after a refusal get_comm_state
    // still reports the previous ones.
    if (!port->device->configure(dcb)) {
        return refuse_settings(*port, IE_HARDWARE, "the device does not take the line settings");
    }
    port->dcb = dcb;
    // The capacity can only grow here: a change to a slower speed keeps the larger queue.
    port->capacity = std::max(port->capacity, queue_capacity(port->asked_capacity, dcb.baud_rate));
    return 0;
}

bool enable_comm_notification(int id, hwnd window, int rx_threshold, int /*tx_threshold*/) {
    comm_port* port = find_port(id);
    if (port == nullptr) {
        return false;
    }
    // Nothing is ever sent, so there is nothing to tell about the transmit queue.
    if (port->notify_window != window) {
        // A pending mark belongs to the window it was set for, so it is dropped when another takes
        // over. Repeating the request for the same window keeps it.
        port->notify_pending = false;
    }
    port->notify_window = window;
    port->rx_threshold = rx_threshold;
    notify_if_due(id, *port);
    return true;
}

// Gives -1 for an unknown id, a failed port or a function the device refuses, such as a code
// outside the four DTR and RTS requests in the termios device.
int escape_comm_function(int id, int function) {
    comm_port* port = find_port(id);
    if (port == nullptr || port->failed) {
        return -1;
    }
    return port->device->set_line(function) ? 0 : -1;
}

std::uint8_t set_comm_event_mask(int id, unsigned mask) {
    comm_port* port = find_port(id);
    if (port == nullptr) {
        return 0;
    }
    // The mask is stored even on a failed port. The return value is the present state of the
    // lines, not the former mask.
    port->event_mask = mask;
    return comm_modem_status(id);
}

// A result of 0 is ambiguous: it stands for an unknown id or a failed port as well as for all four
// lines being off.
std::uint8_t comm_modem_status(int id) {
    comm_port* port = find_port(id);
    if (port == nullptr || port->failed) {
        return 0;
    }
    return port->device->modem_status() & (MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON);
}
