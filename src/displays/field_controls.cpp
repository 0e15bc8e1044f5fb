#include "displays/field_controls.h"

#include "platform/window.h"

field_controls_state field_controls;

namespace {

field_window_table* table_of(hwnd window) {
    for (field_window_table& table : field_controls.tables) {
        if (table.window == window) {
            return &table;
        }
    }
    return nullptr;
}

// The decoders write one window's fields in a row: its table is tried first.
const field_window_table* last_table = nullptr;

// The window's own slot, else a free one, else that of a window gone.
field_window_table* slot_for(hwnd window) {
    if (field_window_table* own = table_of(window)) {
        return own;
    }
    for (field_window_table& table : field_controls.tables) {
        if (table.window == 0 || !is_window(table.window)) {
            return &table;
        }
    }
    return nullptr;
}

}  // namespace

void resolve_field_controls(hwnd window) {
    const window_record* dialog = find_window(window);
    field_window_table* table = window != 0 && dialog != nullptr ? slot_for(window) : nullptr;
    if (table == nullptr) {
        return;
    }
    table->window = window;
    table->by_id.fill(0);
    for (const hwnd child : dialog->children) {
        const window_record* control = find_window(child);
        if (control != nullptr && control->id > 0 && control->id < FIELD_ID_LIMIT &&
            table->by_id[static_cast<std::size_t>(control->id)] == 0) {
            table->by_id[static_cast<std::size_t>(control->id)] = child;
        }
    }
}

void forget_field_controls(hwnd window) {
    if (field_window_table* table = window != 0 ? table_of(window) : nullptr) {
        table->window = 0;
    }
}

hwnd field_control(hwnd window, int id) {
    const field_window_table* table = last_table;
    if (table == nullptr || table->window != window) {
        table = window != 0 ? table_of(window) : nullptr;
        last_table = table;
    }
    if (table != nullptr && id > 0 && id < FIELD_ID_LIMIT) {
        return table->by_id[static_cast<std::size_t>(id)];
    }
    return get_dlg_item(window, id);
}
