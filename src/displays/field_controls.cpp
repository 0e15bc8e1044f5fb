/*
 * Keeps a small pool of tables that turn a control's id into its handle by one index. Opening a
 * window claims a slot and fills it from the dialog's children; closing frees the slot. A second
 * array maps each window handle to its slot, and both must change together, or a lookup would
 * reach another window's controls.
 */
#include "displays/field_controls.h"

#include "platform/window.h"

field_controls_state field_controls;

namespace {

// The window's own slot, else a free one, else that of a window gone.
field_window_table* slot_for(hwnd window) {
    if (field_window_table* own = field_table_of(window)) {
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
    // For a free slot this clears entry 0, which must stay 0 anyway.
    field_controls.table_of_window[table->window] = 0;  // a window gone, whose slot this was
    table->window = window;
    // Stored plus one, so that slot 0 becomes 1 and 0 can mean no table.
    field_controls.table_of_window[window] =
        static_cast<std::uint8_t>(table - field_controls.tables.data() + 1);
    table->by_id.fill(0);
    for (const hwnd child : dialog->children) {
        const window_record* control = find_window(child);
        // The first child with an id wins, and ids outside 1 to 1023 are skipped to stay within
        // by_id.
        if (control != nullptr && control->id > 0 && control->id < FIELD_ID_LIMIT &&
            table->by_id[static_cast<std::size_t>(control->id)] == 0) {
            table->by_id[static_cast<std::size_t>(control->id)] = child;
        }
    }
}

void forget_field_controls(hwnd window) {
    if (field_window_table* table = window != 0 ? field_table_of(window) : nullptr) {
        table->window = 0;
        field_controls.table_of_window[window] = 0;
    }
}
