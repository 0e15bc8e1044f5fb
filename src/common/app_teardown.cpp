// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/app_teardown.h"

#include <algorithm>
#include <vector>

namespace {

// Written by add_app_teardown and run_app_teardowns only.
std::vector<app_teardown> teardowns;

}  // namespace

void add_app_teardown(app_teardown step) {
    if (std::find(teardowns.begin(), teardowns.end(), step) == teardowns.end()) {
        teardowns.push_back(step);
    }
}

void run_app_teardowns() {
    std::vector<app_teardown> steps;
    // Empties the shared list before any step runs, so a step that registers another cannot
    // disturb this loop; the new one waits for the next run.
    steps.swap(teardowns);
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        (*step)();
    }
}
