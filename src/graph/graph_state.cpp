// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_state.h"

graph_state graph;
