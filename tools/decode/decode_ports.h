// SPDX-License-Identifier: GPL-3.0-or-later
// zanvik-decode --list-ports: the serial devices present, the COMn of
// ZANVIK.INI that map to each, and whether this user may open it.
#pragma once

#include <cstdio>

int list_ports(std::FILE* out);
