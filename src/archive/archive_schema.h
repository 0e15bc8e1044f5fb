// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's tables and their versions.
//
// Version 1 held the blocks, their stations and sources, the housekeeping
// values, the WOD sets and the texts. Version 2 adds the trend summary (the
// minimum and maximum of every series per time bucket at several widths),
// which migrating builds from the stored values. Version 3 keeps a
// housekeeping field's raw bytes as offsets into the stored block (a
// layout shared by many rows) instead of copies. A database is brought up
// to ARCHIVE_SCHEMA_VERSION when it is opened for writing; one from a newer
// program is refused with its version named, never touched.
#pragma once

#include <string>

#include "archive/sql_connection.h"

inline constexpr int ARCHIVE_SCHEMA_VERSION = 3;

// 0 for an empty database (no archive tables yet).
int archive_schema_version(sql_connection& db);
// Creates the tables of an empty database at the current version, or
// migrates an older one, safely while other programs do the same; throws
// sql_error (kind other) for a newer version.
void prepare_archive_schema(sql_connection& db);
// Reading: throws for a newer version or a database without an archive.
void check_archive_schema(sql_connection& db);

// The tables of version 1 alone: the fixture of the first schema and the
// migration test make a database of it.
void create_schema_version_1(sql_connection& db);

// The dialect's spelling of the pieces that differ between the two.
std::string dialect_sql(sql_dialect dialect, const std::string& sql);
