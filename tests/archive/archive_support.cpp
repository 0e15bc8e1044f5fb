// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "archive/postgres_connection.h"
#include "archive/sqlite_connection.h"
#include "decode_support.h"

namespace archive_test {

namespace {

// An absent or unreadable directory gives an empty listing instead of an exception, because of the
// error code argument, and the empty string returned then tells start() that no server is
// installed.
std::string postgres_bin() {
    std::error_code ignored;
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        const std::string bin = entry.path().string() + "/bin";
        if (std::filesystem::exists(bin + "/pg_ctl")) {
            found = bin;  // the newest wins: the listing is not ordered, versions compare as text
        }
    }
    return found;
}

// Runs a command (as "nobody" when we are root); its exit status.
int run_as_server_user(const std::vector<std::string>& command) {
    // A copy the function owns, since execv wants pointers to writable characters.
    std::vector<std::string> args;
    if (::geteuid() == 0) {
        // The full path is needed because execv does not search PATH, and "--" ends runuser's own
        // options, so that flags such as -D reach the command.
        args = {"/usr/sbin/runuser", "-u", "nobody", "--"};
    }
    args.insert(args.end(), command.begin(), command.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        // These pointers lead into the strings of args, which must not change between here and the
        // exec.
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        // The server's user may not enter the test's working directory
        // (inside a checkout that only its owner may enter).
        if (std::freopen("/dev/null", "w", stdout) == nullptr || ::chdir("/") != 0) {
            ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that died from a signal gives -1, and one that never reached the command gives 126
    // or 127, so callers need only compare with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string backend_name(backend kind) {
    return kind == backend::sqlite ? "sqlite" : "postgres";
}

bool postgres_server::start(std::string& error) {
    bin_ = postgres_bin();
    if (bin_.empty()) {
        error = "no PostgreSQL server programs under /usr/lib/postgresql";
        return false;
    }
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/zanvik-pg.XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        error = "cannot make a temporary directory";
        return false;
    }
    // Stored as soon as the directory exists, so that stop() removes it even when a later step
    // fails. mkdtemp lets only the owner in, hence the wider mode for the server's user.
    directory_ = pattern;
    ::chmod(directory_.c_str(), 0755);
    for (const char* sub : {"/data", "/run"}) {
        const std::string path = directory_ + sub;
        ::mkdir(path.c_str(), 0700);
        if (::geteuid() == 0 && ::chown(path.c_str(), 65534, 65534) != 0) {
            error = "cannot give " + path + " to nobody";
            return false;
        }
    }
    if (run_as_server_user({bin_ + "/initdb", "-D", directory_ + "/data", "-A", "trust", "-U",
                            "zanvik", "--no-sync", "-E", "UTF8"}) != 0) {
        error = "initdb failed";
        return false;
    }
    // The empty listen_addresses leaves only the socket in the run directory, so servers of tests
    // running together cannot meet on a TCP port. Nothing here has to outlive a crash, so syncing
    // is off.
    const std::string options =
        "-k " + directory_ + "/run -c listen_addresses= -c fsync=off -c full_page_writes=off";
    // With -w pg_ctl returns once the server is up, so url() can be used when start() returns
    // true.
    if (run_as_server_user({bin_ + "/pg_ctl", "-D", directory_ + "/data", "-o", options, "-w", "-l",
                            directory_ + "/run/server.log", "start"}) != 0) {
        error = "pg_ctl start failed (see " + directory_ + "/run/server.log)";
        return false;
    }
    running_ = true;
    return true;
}

void postgres_server::stop() {
    if (running_) {
        // Stopped before its files are removed; an immediate stop skips the orderly shutdown,
        // which deleted data does not need.
        run_as_server_user(
            {bin_ + "/pg_ctl", "-D", directory_ + "/data", "-m", "immediate", "stop"});
        running_ = false;
    }
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
        directory_.clear();
    }
}

std::string postgres_server::url() const {
    // A host that begins with a slash is a socket directory to libpq, and the user is the one
    // given to initdb.
    return "postgresql:///postgres?host=" + directory_ + "/run&user=zanvik";
}

archive_target::~archive_target() {
    server_.reset();
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

bool archive_target::start(std::string& error) {
    directory_ = decode_test::make_temp_directory();
    if (kind_ == backend::sqlite) {
        location_ = directory_ + "/archive.sqlite";
        return true;
    }
    server_ = std::make_unique<postgres_server>();
    if (!server_->start(error)) {
        return false;
    }
    location_ = server_->url();
    return true;
}

std::unique_ptr<sql_connection> archive_target::connect() const {
    return kind_ == backend::sqlite ? open_sqlite(location_) : open_postgres(location_);
}

std::int64_t archive_target::count(const std::string& sql) const {
    const std::unique_ptr<sql_connection> db = connect();
    return query_int(*db, sql, -1);
}

}  // namespace archive_test
