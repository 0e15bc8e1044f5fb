// SPDX-License-Identifier: GPL-3.0-or-later
#include "intake/routed_block_hook.h"

#include <utility>
#include <vector>

namespace {

struct listener_entry {
    int id;
    routed_block_listener listener;
};

std::vector<listener_entry> listeners;
int next_id = 1;

}  // namespace

int add_routed_block_listener(routed_block_listener listener) {
    listeners.push_back({next_id, std::move(listener)});
    return next_id++;
}

void remove_routed_block_listener(int id) {
    std::erase_if(listeners, [id](const listener_entry& entry) { return entry.id == id; });
}

void remove_all_routed_block_listeners() {
    listeners.clear();
}

void notify_block_routed(const routed_block& block) {
    // A copy, so that a listener may remove itself (or another) while it runs.
    const std::vector<listener_entry> current = listeners;
    for (const listener_entry& entry : current) {
        entry.listener(block);
    }
}
