// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the trend summary from the stored housekeeping values: what
// migrating an archive of schema version 1 runs, inside its transaction.
#pragma once

#include "archive/sql_connection.h"

void rebuild_summary(sql_connection& db);
