// SPDX-License-Identifier: GPL-3.0-or-later
// The credentials file: user:password from a file only its owner may read.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "net/credentials.h"
#include "support/scratch_directory.h"

namespace {

// Writes small credentials files with chosen permission bits and checks what read_credentials
// returns, or which reason it gives for refusing. Each test gets its own fixture and rewrites the
// one path inside it, so a case replaces the file of the case before.
class credentials_test : public ::testing::Test {
protected:
    scratch_directory scratch{"zanvik-cred"};

    // The temporary stream is destroyed at the end of its statement, so the text is on file before
    // the mode changes. Setting the mode explicitly also keeps the umask, and the mode left by an
    // earlier case, out of the result.
    void write(const std::string& text, mode_t mode) {
        std::ofstream(path, std::ios::binary) << text;
        ::chmod(path.c_str(), mode);
    }

    // Declaration order matters: directory is built from scratch, and path from directory.
    std::string directory = scratch.string();
    std::string path = directory + "/broker.cred";
};

TEST_F(credentials_test, reads_user_and_password_from_a_private_file) {
    struct row {
        const char* text;
        const char* user;
        const char* password;
    };
    // The first colon ends the user, so later ones belong to the password. The last row shows that
    // a carriage return is dropped, the second line is not read and an empty password is accepted.
    const row rows[] = {
        {"station:s3cret\n", "station", "s3cret"},
        {"station:pass:with:colons", "station", "pass:with:colons"},
        {"station:\r\nignored second line\n", "station", ""},
    };
    for (const row& r : rows) {
        write(r.text, 0600);
        mqtt_credentials got;
        std::string error;
        ASSERT_TRUE(read_credentials(path, got, error)) << r.text << ": " << error;
        EXPECT_EQ(got.user, r.user);
        EXPECT_EQ(got.password, r.password);
    }
}

TEST_F(credentials_test, refuses_a_file_others_may_read_or_a_bad_line) {
    mqtt_credentials got;
    std::string error;
    // Group and others are tried together and then singly, so either read bit alone must be enough
    // to refuse.
    for (const mode_t mode : {0644, 0640, 0604}) {
        write("station:s3cret\n", mode);
        EXPECT_FALSE(read_credentials(path, got, error));
        EXPECT_NE(error.find("may be read by others"), std::string::npos) << error;
        EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
    }
    // Changed by others, it could send the station to their broker.
    for (const mode_t mode : {0620, 0602, 0622}) {
        // None of these modes lets group or others read, so the write bit alone has to cause the
        // refusal.
        write("station:s3cret\n", mode);
        EXPECT_FALSE(read_credentials(path, got, error)) << std::oct << mode;
        EXPECT_NE(error.find("may be changed by others"), std::string::npos) << error;
    }
    // An empty user is refused here, although an empty password is accepted above.
    for (const char* text : {"", "no colon here\n", ":password\n"}) {
        write(text, 0600);
        EXPECT_FALSE(read_credentials(path, got, error)) << text;
        EXPECT_NE(error.find("user:password"), std::string::npos) << error;
    }
    EXPECT_FALSE(read_credentials(directory + "/missing", got, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_FALSE(read_credentials(directory, got, error));
    // A FIFO without a writer is refused at once, not waited on.
    std::filesystem::remove(path);
    // mkfifo fails if the name exists, hence the removal first. Mode 0600 keeps the permission
    // checks from refusing it before its type does.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(read_credentials(path, got, error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
}

}  // namespace
