// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --list-ports and the reasons a live port cannot open, on
// real pseudo-terminals mapped in ZANVIK.INI, one of them closed to the user.
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "decode_support.h"

namespace {

using namespace decode_test;

class list_ports : public ::testing::Test {
protected:
    std::string directory;
    std::string config;
    int master = -1;
    std::string terminal;

    void SetUp() override {
        directory = make_temp_directory();
        // The settings must be readable by the unprivileged runs.
        std::filesystem::permissions(directory, std::filesystem::perms(0755));
        config = directory + "/config";
        std::filesystem::create_directories(config + "/zanvik");
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        terminal = ptsname(master);
    }
    void TearDown() override {
        if (master >= 0) {
            close(master);
        }
        std::filesystem::remove_all(directory);
    }
    void write_settings(const std::string& text) {
        write_file(config + "/zanvik/ZANVIK.INI", text);
    }
    // The line of the listing that starts with `device`, or "".
    static std::string line_of(const std::string& listing, const std::string& device) {
        for (const std::string& line : split_lines(listing)) {
            if (line.rfind(device + " ", 0) == 0) {
                return line;
            }
        }
        return "";
    }
    // Closes the terminal to everyone but root and the dialout group, as
    // udev sets up a USB adapter. False when the test cannot arrange it.
    bool close_to_the_user() {
        const group* dialout = getgrnam("dialout");
        if (geteuid() == 0 && dialout != nullptr) {
            return chown(terminal.c_str(), 0, dialout->gr_gid) == 0 &&
                   chmod(terminal.c_str(), 0660) == 0;
        }
        return chmod(terminal.c_str(), 0) == 0;
    }
};

TEST_F(list_ports, mapped_devices_show_their_port_and_whether_they_open) {
    const std::string missing = directory + "/ttyUSB9";
    write_settings("[Ports]\nCOM3=" + terminal + "\nCOM4=" + missing + "\n");
    const program_result run =
        run_program("zanvik-decode", {"--list-ports"}, {"XDG_CONFIG_HOME=" + config});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(split_lines(run.out).front().rfind("DEVICE", 0), 0u) << run.out;
    const std::string open_line = line_of(run.out, terminal);
    EXPECT_NE(open_line.find(" COM3 "), std::string::npos) << run.out;
    EXPECT_NE(open_line.find("may open"), std::string::npos) << run.out;
    const std::string missing_line = line_of(run.out, missing);
    EXPECT_NE(missing_line.find(" COM4 "), std::string::npos) << run.out;
    EXPECT_NE(missing_line.find("does not exist"), std::string::npos) << run.out;
}

// Another program holds the terminal as the comm driver does, with a lock on
// the device: it is listed as in use by that process, found without opening
// the device; and the listing says what it cannot see.
TEST_F(list_ports, a_device_another_program_holds_is_in_use) {
    write_settings("[Ports]\nCOM3=" + terminal + "\n");
    const int held = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const program_result run =
        run_program("zanvik-decode", {"--list-ports"}, {"XDG_CONFIG_HOME=" + config});
    ::close(held);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string line = line_of(run.out, terminal);
    EXPECT_NE(line.find(" COM3 "), std::string::npos) << run.out;
    EXPECT_NE(line.find("in use by PID " + std::to_string(::getpid())), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("cannot be seen"), std::string::npos) << run.out;

    const program_result freed =
        run_program("zanvik-decode", {"--list-ports"}, {"XDG_CONFIG_HOME=" + config});
    EXPECT_NE(line_of(freed.out, terminal).find("may open"), std::string::npos) << freed.out;
}

TEST_F(list_ports, a_device_closed_to_the_user_is_listed_and_refused_with_the_reason) {
    write_settings("[Ports]\nCOM2=" + terminal + "\n");
    ASSERT_TRUE(close_to_the_user());
    const bool dialout = geteuid() == 0 && getgrnam("dialout") != nullptr;
    const std::string reason =
        dialout ? "Permission denied: add yourself to the dialout group" : "Permission denied";
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config};

    const program_result listed = run_program_unprivileged("zanvik-decode", {"--list-ports"}, env);
    if (!listed.not_run.empty()) {
        GTEST_SKIP() << listed.not_run;
    }
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::string line = line_of(listed.out, terminal);
    EXPECT_NE(line.find(" COM2 "), std::string::npos) << listed.out;
    EXPECT_NE(line.find(reason), std::string::npos) << listed.out;

    const program_result live =
        run_program_unprivileged("zanvik-decode", {"--live", "COM2", "--blocks", "1"}, env);
    EXPECT_EQ(live.status, 1);
    EXPECT_EQ(live.err, "zanvik-decode: cannot open port COM2: " + terminal + ": " + reason + "\n");
}

}  // namespace
