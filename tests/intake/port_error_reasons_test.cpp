// SPDX-License-Identifier: GPL-3.0-or-later
// The "COM Port Error" box says which device failed and why, on real
// pseudo-terminals: missing, held by another program, not a terminal, and
// not permitted to this user.
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "intake/serial_port.h"
#include "shell/zanvik_fixture.h"

namespace {

constexpr uid_t NOBODY = 65534;

// Runs as "nobody" while it lives, when the tests run as root: root passes
// every permission check, so a device root may not open does not exist.
class unprivileged {
public:
    unprivileged() {
        if (geteuid() == 0) {
            dropped_ = seteuid(NOBODY) == 0;
        }
    }
    ~unprivileged() {
        if (dropped_) {
            [[maybe_unused]] const int ignored = seteuid(0);
        }
    }
    unprivileged(const unprivileged&) = delete;
    unprivileged& operator=(const unprivileged&) = delete;
    bool effective() const { return dropped_ || geteuid() != 0; }

private:
    bool dropped_ = false;
};

class port_error_reasons : public zanvik_run {
protected:
    int master = -1;
    std::string terminal;

    void SetUp() override {
        zanvik_run::SetUp();
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        terminal = ptsname(master);
        attach_memory_device("COM2", nullptr);  // the real driver
    }
    void TearDown() override {
        zanvik_run::TearDown();
        if (master >= 0) {
            close(master);
        }
    }
    void map_com2(const std::string& device) { set_setting("Ports", "COM2", device); }
    std::string second_line() {
        EXPECT_EQ(host.message_boxes.size(), 1u);
        if (host.message_boxes.empty()) {
            return "";
        }
        const std::string& text = host.message_boxes[0].text;
        EXPECT_EQ(text.substr(0, text.find('\n')), "Unable to initialise communications");
        EXPECT_EQ(host.message_boxes[0].caption, "COM Port Error");
        return text.find('\n') == std::string::npos ? "" : text.substr(text.find('\n') + 1);
    }
};

TEST_F(port_error_reasons, a_free_terminal_opens_without_a_message) {
    map_com2(terminal);
    start();
    EXPECT_GE(intake.comm_id, 0);
    EXPECT_TRUE(host.message_boxes.empty());
    EXPECT_EQ(comm_failure_reason(), "");
}

TEST_F(port_error_reasons, the_device_that_is_missing_held_or_no_terminal_is_named) {
    const std::string missing = (config_dir / "ttyUSB9").string();
    struct row {
        std::string device;
        std::string reason;
    };
    const row rows[] = {
        {missing, missing + " does not exist"},
        {terminal, terminal + " is in use by another program"},
        {"/dev/null", "/dev/null is not a serial device"},
    };
    // Another program holds the terminal as serial programs do: with a lock.
    const int holder = open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    for (const row& r : rows) {
        SCOPED_TRACE(r.device);
        host.message_boxes.clear();
        map_com2(r.device);
        close_comm(intake.comm_id);
        EXPECT_FALSE(open_comm_port());
        EXPECT_EQ(second_line(), r.reason);
    }
    close(holder);
}

TEST_F(port_error_reasons, a_device_this_user_may_not_open_says_which_group_to_join) {
    map_com2(terminal);
    const group* dialout = getgrnam("dialout");
    const bool can_chown = geteuid() == 0 && dialout != nullptr;
    if (can_chown) {
        // As a USB adapter is set up: the dialout group may read and write it.
        ASSERT_EQ(chown(terminal.c_str(), 0, dialout->gr_gid), 0);
        ASSERT_EQ(chmod(terminal.c_str(), 0660), 0);
    } else {
        ASSERT_EQ(chmod(terminal.c_str(), 0), 0);
    }
    std::string reason;
    {
        const unprivileged as_nobody;
        if (!as_nobody.effective()) {
            GTEST_SKIP() << "running as root and cannot become nobody: permissions do not apply";
        }
        // The settings lie under the temporary directory, which may be closed to others.
        const std::string settings = profile_path(SETTINGS_FILE);
        if (::faccessat(AT_FDCWD, settings.c_str(), R_OK, AT_EACCESS) != 0) {
            GTEST_SKIP() << "\"nobody\" may not read " << settings
                         << " (under TMPDIR); give a TMPDIR that others may enter";
        }
        start();
        reason = second_line();
    }
    if (can_chown) {
        EXPECT_EQ(reason, terminal + ": Permission denied: add yourself to the dialout group");
    } else {
        EXPECT_EQ(reason.rfind(terminal + ": Permission denied", 0), 0u) << reason;
    }
    EXPECT_LT(intake.comm_id, 0);
    ASSERT_NE(windows.control_panel, 0);  // the program runs on without input
}

}  // namespace
