#include "decode_report.h"

void report(std::FILE* err, const std::string& message) {
    std::fprintf(err, "zanvik-decode: %s\n", message.c_str());
    std::fflush(err);
}
