// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive_trouble.h"

#include "archive/archive_store.h"

namespace {

// A URL may carry a password: messages name the database without it.
std::string shown_location(const std::string& location) {
    if (!is_postgres_url(location)) {
        return location;
    }
    const std::size_t scheme = location.find("://") + 3;
    const std::size_t at = location.find('@', scheme);
    const std::size_t slash = location.find('/', scheme);
    // An '@' after the first slash is part of the path or the query, not the end of a user part,
    // so the location is returned whole.
    if (at == std::string::npos || (slash != std::string::npos && at > slash)) {
        return location;
    }
    return location.substr(0, scheme) + location.substr(at + 1);
}

// Gives nullptr for a kind with no wording of its own, and archive_trouble_message then shows the
// error's own text alone.
const char* what_is_wrong(sql_trouble kind) {
    switch (kind) {
        case sql_trouble::busy:
            return "it is locked by another program";
        case sql_trouble::full:
            return "the disk is full";
        case sql_trouble::read_only:
            return "it may not be written";
        case sql_trouble::corrupt:
            return "it is not an archive database, or it is damaged";
        case sql_trouble::lost:
            return "the database server cannot be reached";
        case sql_trouble::other:
            break;
    }
    return nullptr;
}

}  // namespace

std::string archive_trouble_message(const std::string& location, const sql_error& error) {
    const char* wrong = what_is_wrong(error.kind());
    std::string message = "the archive " + shown_location(location) + " cannot be used: ";
    if (wrong != nullptr) {
        // The plain reason comes first and the database's own text follows in brackets for
        // diagnosis. One operand must be a std::string, since two character pointers cannot be
        // joined with +.
        message += std::string(wrong) + " (" + error.what() + ")";
    } else {
        message += error.what();
    }
    return message;
}

bool archive_trouble_passes(const sql_error& error) {
    // The kinds corrupt and other are not listed, so both give false. A new kind also gives false
    // until it is added here.
    return error.kind() == sql_trouble::busy || error.kind() == sql_trouble::full ||
           error.kind() == sql_trouble::lost || error.kind() == sql_trouble::read_only;
}
