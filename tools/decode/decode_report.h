// Messages on standard error: one line each, naming the program.
#pragma once

#include <cstdio>
#include <string>

void report(std::FILE* err, const std::string& message);
