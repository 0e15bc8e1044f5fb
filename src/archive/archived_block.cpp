// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archived_block.h"

// Gives each source kind its fixed name, with "file" also returned for a value outside the enum.
const char* source_kind_name(source_kind kind) {
    switch (kind) {
        case source_kind::live:
            return "live";
        case source_kind::collector:
            return "collector";
        case source_kind::file:
            break;
    }
    return "file";
}
