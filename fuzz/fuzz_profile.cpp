// SPDX-License-Identifier: GPL-3.0-or-later
// The profile reader and writer: random INI text as the file, then random
// reads and writes of random sections and keys.
//
// Promises checked: a write that is taken reads back as written (trimmed);
// every other line of the file survives it, in order; a refused write leaves
// the file as it was; an integer read is the 16-bit value of the text; a
// string read into a buffer is cut and terminated.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/profile_internal.h"
#include "target_support.h"

namespace {

constexpr const char* file_name = "FUZZ.INI";

// Section and key names: the ones of ZANVIK.INI, their cases, and odd ones.
constexpr const char* names[] = {
    "General", "COM",       "Windows",    "com", "Port", "Speed", "Modem", "Block",
    " Port ",  "Main Left", "Zanvik Dir", "[x]", "a=b",  ";note", "",      "\xEF\xBB\xBF[COM]"};

std::string contents() {
    std::ifstream in(profile_path(file_name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void put(const std::string& bytes) {
    std::ofstream(profile_path(file_name), std::ios::binary | std::ios::trunc) << bytes;
}

std::string pick_name(FuzzedDataProvider& input) {
    if (input.ConsumeBool()) {
        return names[input.ConsumeIntegralInRange<std::size_t>(0, std::size(names) - 1)];
    }
    return input.ConsumeRandomLengthString(24);
}

std::vector<std::string> texts_of(const std::string& bytes) {
    std::vector<std::string> texts;
    std::string body = bytes;
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        body.erase(0, 3);
    }
    for (const ini_line& line : split_lines(body)) {
        texts.push_back(line.text);
    }
    return texts;
}

// `lines` without the one at `skip` (none when it is past the end) is a
// subsequence of `in`.
bool subsequence(const std::vector<std::string>& lines, std::size_t skip,
                 const std::vector<std::string>& in) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == skip) {
            continue;
        }
        while (at < in.size() && in[at] != lines[i]) {
            ++at;
        }
        if (at == in.size()) {
            return false;
        }
        ++at;
    }
    return true;
}

// Every line of `before` is in `after`, in order, apart from at most one (the
// key's line that was replaced).
bool lines_survive(const std::string& before, const std::string& after) {
    const std::vector<std::string> old_lines = texts_of(before);
    const std::vector<std::string> new_lines = texts_of(after);
    for (std::size_t skip = 0; skip <= old_lines.size(); ++skip) {
        if (subsequence(old_lines, skip, new_lines)) {
            return true;
        }
    }
    return false;
}

bool writable(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

void write_and_check(FuzzedDataProvider& input) {
    const std::string section = pick_name(input);
    const std::string key = pick_name(input);
    const std::string value = input.ConsumeRandomLengthString(40);
    const std::string before = contents();
    const bool taken = write_private_profile_string(section, key, value, file_name);
    const std::string after = contents();
    if (!taken) {
        fuzz::check(after == before, "a refused write leaves the file as it was");
        fuzz::check(
            !writable(section) || !writable(key) || !writable(value) || trim(section).empty() ||
                trim(key).empty() || section.find(']') != std::string::npos ||
                key.find('=') != std::string::npos || trim(key)[0] == ';' || trim(key)[0] == '[',
            "only a write that would break the file is refused");
        return;
    }
    const std::string read = get_private_profile_string(section, key, "\x01none", file_name);
    fuzz::check(read == trim(value), "a write reads back as written, trimmed: [" + section + "] " +
                                         key + "=" + value + " read " + read);
    fuzz::check(lines_survive(before, after),
                "the lines a write does not change survive: [" + section + "] " + key + "=" +
                    value + "\n--- before:\n" + before + "\n--- after:\n" + after);
    if (before.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        fuzz::check(after.compare(0, 3, "\xEF\xBB\xBF") == 0, "a byte-order mark stays");
    }
}

void read_and_check(FuzzedDataProvider& input) {
    const std::string section = pick_name(input);
    const std::string key = pick_name(input);
    const int fallback = input.ConsumeIntegral<std::int16_t>();
    const std::string text = get_private_profile_string(section, key, "", file_name);
    const unsigned number = get_private_profile_int(section, key, fallback, file_name);
    fuzz::check(number <= 0xFFFFu, "an integer is a 16-bit value");
    if (text.empty()) {
        fuzz::check(number == (static_cast<unsigned>(fallback) & 0xFFFFu),
                    "an empty or missing value gives the default");
    }
    fuzz::check(text.find('\0') == std::string::npos, "a value ends at a NUL");
    char buffer[16];
    const int size = input.ConsumeIntegralInRange<int>(1, 16);
    const int copied = get_private_profile_string(section, key, "default", buffer, size, file_name);
    fuzz::check(copied >= 0 && copied < size && buffer[copied] == '\0',
                "a buffer read is cut and terminated");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    static const std::string directory = fuzz::fresh_directory("profile");
    set_profile_directory(directory);
    put(input.ConsumeRandomLengthString(2048));
    for (int step = 0; step < 12 && input.remaining_bytes() > 0; ++step) {
        if (input.ConsumeBool()) {
            write_and_check(input);
        } else {
            read_and_check(input);
        }
    }
    return 0;
}
