#include "publish/shadow_displays.h"

#include "common/app_windows.h"
#include "common/block.h"
#include "common/panel_controls.h"
#include "displays/decode_pass.h"
#include "displays/display_windows.h"
#include "displays/message_types.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "records/record_fields.h"

namespace {

constexpr std::uint8_t HOUSEKEEPING_TYPE = 'Q';

// The copies answer nothing: they are never shown and never closed by a user.
lresult shadow_proc(hwnd, unsigned, wparam, lparam) {
    return 0;
}

hwnd hidden_copy(int dialog) {
    const hwnd window = create_dialog(dialog, 0, shadow_proc);
    if (window != 0) {
        show_window(window, SW_HIDE);
    }
    return window;
}

// A view of the control's own text: valid until the text changes.
std::string_view text_of(hwnd control) {
    const window_record* record = find_window(control);
    return record != nullptr ? std::string_view(record->text) : std::string_view();
}

}  // namespace

shadow_displays::~shadow_displays() {
    close();
}

bool shadow_displays::open() {
    close();
    status_ = hidden_copy(STATUS_DIALOG);
    navigation_ = hidden_copy(NAVIGATION_DIALOG);
    power_ = hidden_copy(POWER_DIALOG);
    temperature_ = hidden_copy(TEMPERATURE_DIALOG);
    message_ = hidden_copy(MESSAGE_DIALOG);
    const hwnd copies[] = {status_, navigation_, power_, temperature_};
    const auto table = housekeeping_windows();
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (const value_field& field : table[i].fields) {
            field_controls_.push_back(get_dlg_item(copies[i], field.id));
        }
    }
    for (int line = 0; line < MESSAGE_LINE_COUNT; ++line) {
        line_controls_.push_back(get_dlg_item(message_, MESSAGE_FIRST_LINE + line));
    }
    const bool complete =
        status_ != 0 && navigation_ != 0 && power_ != 0 && temperature_ != 0 && message_ != 0;
    if (!complete) {
        close();
        return false;
    }
    decode_as_opened();
    return true;
}

// Opening a housekeeping window runs the decode pass at once, and a field
// written across windows (the transmitter power that Status writes into
// Power) keeps what it got then until a block writes it again. zanvik-decode
// opens its windows one after another as a user would; the copies go through
// the same steps, so their fields start as the tool's do.
void shadow_displays::decode_as_opened() {
    const window_handles operator_windows = windows;
    windows.status_window = windows.navigation_window = 0;
    windows.power_window = windows.temperature_window = 0;
    const std::pair<hwnd window_handles::*, hwnd> steps[] = {
        {&window_handles::status_window, status_},
        {&window_handles::navigation_window, navigation_},
        {&window_handles::power_window, power_},
        {&window_handles::temperature_window, temperature_},
    };
    for (const auto& [slot, copy] : steps) {
        windows.*slot = copy;
        decode_housekeeping();
    }
    windows = operator_windows;
}

void shadow_displays::close() {
    for (hwnd* window : {&status_, &navigation_, &power_, &temperature_, &message_}) {
        if (*window != 0 && is_window(*window)) {
            destroy_window(*window);
        }
        *window = 0;
    }
    field_controls_.clear();
    line_controls_.clear();
}

// The decode pass with the copies in the windows' places, under "Raw"; the
// "Events" box applies as it does to the windows (zanvik-decode --events).
void shadow_displays::decode_into_copies() {
    const window_handles operator_windows = windows;
    const displays_state operator_displays = displays;
    windows.status_window = status_;
    windows.navigation_window = navigation_;
    windows.power_window = power_;
    windows.temperature_window = temperature_;
    windows.message_window = message_;
    displays.message_type = MESSAGE_RAW;
    show_message_block();
    if (intake.message_block[0] == HOUSEKEEPING_TYPE) {
        decode_housekeeping();
    }
    windows = operator_windows;
    displays = operator_displays;
}

void shadow_displays::read_record(block_record& record) {
    if (status_ == 0) {
        return;
    }
    decode_into_copies();
    record.type = text_of(get_dlg_item(windows.control_panel, PANEL_BLOCK_FIELD));
    record.crc = text_of(get_dlg_item(windows.control_panel, PANEL_CRC_FIELD));
    record.housekeeping = intake.message_block[0] == HOUSEKEEPING_TYPE;
    record.fields.clear();
    record.lines.clear();
    if (record.housekeeping) {
        for (const hwnd control : field_controls_) {
            record.fields.push_back(text_of(control));
        }
    } else {
        for (const hwnd control : line_controls_) {
            record.lines.push_back(text_of(control));
        }
    }
}
