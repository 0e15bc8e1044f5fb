#include "graph/graph_state.h"

graph_state graph;
