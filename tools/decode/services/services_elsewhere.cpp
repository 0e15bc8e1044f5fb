// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode without the network and the archive: a run that needs them
// is handed to zanvik-decode-services before it starts (decode_run.cpp), so
// the parts below are never asked to do anything; should one be, it says so
// and fails rather than doing nothing.
#include <string>

#include "decode_archive.h"
#include "decode_archive_live.h"
#include "decode_collect.h"
#include "decode_publish.h"
#include "decode_report.h"
#include "decode_serve.h"
#include "decode_services.h"
#include "helper_program.h"

namespace {

// Satisfies the interfaces for publishing, archiving, serving and collecting without doing any of
// that work. decode_services_here answers false, and run_services_program replaces the process
// with the program named here. The remaining definitions let the rest of the tool link: a
// requested service is reported as missing, while an unrequested one costs nothing and succeeds.
constexpr const char* SERVICES_PROGRAM = "zanvik-decode-services";

std::string not_here(const std::string& what) {
    return what + " needs " + SERVICES_PROGRAM +
           ", which is not installed (it comes with the zanvik-tools package)";
}

}  // namespace

bool decode_services_here() {
    return false;
}

int run_services_program(const char* const* argv) {
    return run_helper_program(SERVICES_PROGRAM, argv,
                              not_here("--publish, --collect, --archive or --serve"));
}

// Empty, but defined ahead of the constructor and destructor so that the nested type is complete
// where they are defaulted.
struct decode_publishing::state {};
decode_publishing::decode_publishing() = default;
decode_publishing::~decode_publishing() = default;
bool decode_publishing::active() const {
    return false;
}
// Fails only when the options ask for publishing; every other run gets true and carries on with
// the empty methods below.
bool decode_publishing::start(const decode_options& options, std::FILE*, std::string& error) {
    if (options.publish()) {
        error = not_here("--publish");
        return false;
    }
    return true;
}
void decode_publishing::attach(const decode_session&, bool) {}
void decode_publishing::after_file_block() {}
// True because nothing was ever queued or sent that could have failed.
bool decode_publishing::finish(bool) {
    return true;
}

struct decode_archiving::state {};
decode_archiving::decode_archiving() = default;
decode_archiving::~decode_archiving() = default;
bool decode_archiving::active() const {
    return false;
}
// Has no result to fail with, unlike the start of publishing: it reports once, and the add calls
// that follow drop their blocks silently.
void decode_archiving::start(const decode_options& options, std::FILE* err) {
    if (options.archive) {
        report(err, not_here("--archive") + "; nothing is archived");
    }
}
void decode_archiving::add(const decode_session&, const std::uint8_t*, std::uint64_t, source_kind,
                           const std::string&, const std::string&, std::optional<bool>) {}
void decode_archiving::add_unrouted(const decode_session&, const std::uint8_t*, std::uint64_t,
                                    const std::string&, const std::string&, bool) {}
void decode_archiving::mark_best(const std::string&, std::uint64_t) {}
void decode_archiving::report_changes() {}
bool decode_archiving::finish() {
    return true;
}

// This and the two functions below are whole modes of the tool, so there is nothing to carry on
// with: each reports and returns 1.
int decode_archive(const decode_options&, std::FILE*, std::FILE* err) {
    report(err, not_here("--archive"));
    return 1;
}

int decode_serve(const decode_options&, std::FILE*, std::FILE* err) {
    report(err, not_here("--serve"));
    return 1;
}

int decode_collect(const decode_options&, std::FILE*, std::FILE* err) {
    report(err, not_here("--collect"));
    return 1;
}
