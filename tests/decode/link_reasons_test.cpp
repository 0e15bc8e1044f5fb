// SPDX-License-Identifier: GPL-3.0-or-later
// A link that fails says why, in words: the broker's certificate expired,
// names another host, or is signed by another CA; a CA file that cannot be
// used is a usage error at once, and so is one given with mqtt://.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "broker_support.h"
#include "decode_support.h"

namespace {

using namespace decode_test;

// Runs the real zanvik-decode against a TLS broker on this machine and looks for the reason in its
// standard error. The certificates are made first, in the fixture's directory, and the broker and
// collector both read them from there. The one collector field is reused from run to run, so a run
// has to be waited for before the next is stored in it.
class link_reasons_test : public broker_fixture {
protected:
    void TearDown() override {
        // The last collector of the certificate test is still running when the test body ends. It
        // is killed before the wait, which could otherwise block, and before the base fixture is
        // torn down.
        if (collector.pid > 0) {
            ::kill(collector.pid, SIGKILL);
            wait_program(collector);
        }
        broker_fixture::TearDown();
    }
    bool make_certificates() {
        const int pid = spawn_program(
            {"sh", std::string(ZANVIK_SOURCE_DIR) + "/tests/decode/make_test_certs.sh", directory},
            path("certs.out"));
        // Starting at -1 keeps a failed wait from passing as success: were pid itself -1, waitpid
        // could return the same value and leave status untouched. Zero means a normal exit with
        // code 0.
        int status = -1;
        return ::waitpid(pid, &status, 0) == pid && status == 0;
    }
    running_program collector;
};

TEST_F(link_reasons_test, a_refused_certificate_is_told_in_words) {
    ASSERT_TRUE(make_certificates()) << read_file(path("certs.out"));
    struct row {
        const char* certificate;
        const char* ca;
        std::string reason;
    };
    const row rows[] = {
        {"expired", "ca.pem", "the broker's certificate expired on 2021-01-01 00:00 UTC"},
        {"wrong-host", "ca.pem", "the broker's certificate is not valid for 127.0.0.1"},
        {"good", "other-ca.pem",
         "the broker's certificate is not signed by the CA in " + path("other-ca.pem")},
    };
    // The wrong-host row, for example, serves wrong-host.pem with its key while the collector is
    // given ca.pem, and its reason is sought in wrong-host.err.
    for (const row& r : rows) {
        test_broker tls_broker(make_temp_directory());
        tls_broker.serve_tls(path(std::string(r.certificate) + ".pem"),
                             path(std::string(r.certificate) + ".key"));
        ASSERT_TRUE(tls_broker.start());
        const std::string url = "mqtts://127.0.0.1:" + std::to_string(tls_broker.port()) + "/z";
        const std::string err = path(std::string(r.certificate) + ".err");
        collector = start_program(
            "zanvik-decode", {"--collect", url, "--log", path("m.DAT"), "--ca-file", path(r.ca)},
            {config_env}, err);
        // Polls the error file while the collector runs, since a refused link does not end the
        // run.
        EXPECT_TRUE(
            wait_until([&] { return read_file(err).find(r.reason) != std::string::npos; }, 20000))
            << r.certificate << ": " << read_file(err);
        ::kill(collector.pid, SIGTERM);
        // A refused certificate is no failure of the run itself: stopped by SIGTERM, it still has
        // to return 0.
        EXPECT_EQ(wait_program(collector), 0);
        tls_broker.stop();
    }
    // The right certificate and CA: connected.
    test_broker good(make_temp_directory());
    good.serve_tls(path("good.pem"), path("good.key"));
    ASSERT_TRUE(good.start());
    collector =
        start_program("zanvik-decode",
                      {"--collect", "mqtts://127.0.0.1:" + std::to_string(good.port()) + "/z",
                       "--log", path("m.DAT"), "--ca-file", path("ca.pem")},
                      {config_env}, path("good.err"));
    EXPECT_TRUE(wait_until(
        [&] { return read_file(path("good.err")).find("Connected") != std::string::npos; }, 20000))
        << read_file(path("good.err"));
}

TEST_F(link_reasons_test, an_unusable_ca_file_is_a_usage_error_at_once) {
    write_file(path("ca.pem"), "");
    const std::string log = modem_log(directory, 1);
    struct row {
        std::vector<std::string> args;
        const char* message;
    };
    const row rows[] = {
        {{log, "--publish", "mqtts://127.0.0.1:1/z", "--ca-file", path("missing.pem")},
         "--ca-file: cannot read the CA file"},
        {{log, "--publish", "mqtt://127.0.0.1:1/z", "--ca-file", path("ca.pem")},
         "--ca-file: a CA file goes with mqtts:// only"},
        {{"--collect", "mqtt://127.0.0.1:1/z", "--log", path("m.DAT"), "--ca-file", path("ca.pem")},
         "would send in the clear"},
    };
    for (const row& r : rows) {
        const program_result run = run_program("zanvik-decode", r.args, {config_env}, 5000);
        // Status 2 sets a usage error apart from the 1 of a run that fails later. No broker is
        // started here, so the refusal cannot depend on a connection.
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
}

}  // namespace
