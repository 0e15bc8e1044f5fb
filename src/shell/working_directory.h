// SPDX-License-Identifier: GPL-3.0-or-later
// The working directory named by "Zanvik Dir": where relative file names
// resolve (the default log file name, the file selection's start).
#pragma once

#include <string>

// Makes the text the working directory. A text with a drive prefix ("D:\LOGS",
// written on a system with drive letters) names no directory here and leaves
// the working directory as it is; so does a directory that does not exist.
// The text keeps its case: on this file system another case is another name.
void set_zanvik_directory(const std::string& directory);
