// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/archive_switch.h"

archive_switch archive_option;
