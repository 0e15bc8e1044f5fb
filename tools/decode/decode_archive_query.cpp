// The archive's queries from the command line.
#include "decode_archive.h"
#include "decode_report.h"

int archive_query(const decode_options&, std::FILE*, std::FILE* err) {
    report(err, "not available yet");
    return 1;
}
