// The settings file: the 18 window position keys and the modem type, loaded
// at start and saved at exit.
#include "shell/settings.h"

#include <cstdio>

#include "common/block.h"
#include "platform/profile.h"

namespace {

constexpr const char* WINDOWS_SECTION = "Windows";

struct position_key {
    const char* name;
    std::int16_t window_position::*coordinate;
    window_position window_positions::*window;
};

// Read in this order...
constexpr position_key load_order[] = {
    {"Msg Left", &window_position::left, &window_positions::msg},
    {"Msg Top", &window_position::top, &window_positions::msg},
    {"Nav Left", &window_position::left, &window_positions::nav},
    {"Nav Top", &window_position::top, &window_positions::nav},
    {"Com Left", &window_position::left, &window_positions::com},
    {"Com Top", &window_position::top, &window_positions::com},
    {"Temp Left", &window_position::left, &window_positions::temp},
    {"Temp Top", &window_position::top, &window_positions::temp},
    {"Main Left", &window_position::left, &window_positions::main},
    {"Main Top", &window_position::top, &window_positions::main},
    {"Play Left", &window_position::left, &window_positions::play},
    {"Play Top", &window_position::top, &window_positions::play},
    {"Pwr Left", &window_position::left, &window_positions::pwr},
    {"Pwr Top", &window_position::top, &window_positions::pwr},
    {"Option Left", &window_position::left, &window_positions::option},
    {"Option Top", &window_position::top, &window_positions::option},
    {"Logging Left", &window_position::left, &window_positions::logging},
    {"Logging Top", &window_position::top, &window_positions::logging},
};

// ...and written in this one.
constexpr position_key save_order[] = {
    {"Msg Left", &window_position::left, &window_positions::msg},
    {"Msg Top", &window_position::top, &window_positions::msg},
    {"Nav Left", &window_position::left, &window_positions::nav},
    {"Nav Top", &window_position::top, &window_positions::nav},
    {"Com Left", &window_position::left, &window_positions::com},
    {"Com Top", &window_position::top, &window_positions::com},
    {"Pwr Left", &window_position::left, &window_positions::pwr},
    {"Pwr Top", &window_position::top, &window_positions::pwr},
    {"Temp Left", &window_position::left, &window_positions::temp},
    {"Temp Top", &window_position::top, &window_positions::temp},
    {"Main Left", &window_position::left, &window_positions::main},
    {"Main Top", &window_position::top, &window_positions::main},
    {"Play Left", &window_position::left, &window_positions::play},
    {"Play Top", &window_position::top, &window_positions::play},
    {"Logging Left", &window_position::left, &window_positions::logging},
    {"Logging Top", &window_position::top, &window_positions::logging},
    {"Option Left", &window_position::left, &window_positions::option},
    {"Option Top", &window_position::top, &window_positions::option},
};

std::int16_t& coordinate_of(const position_key& key) {
    return (positions.*key.window).*key.coordinate;
}

}  // namespace

void load_settings() {
    for (const position_key& key : load_order) {
        // The profile returns the 16 low bits unsigned; positions are signed.
        coordinate_of(key) = static_cast<std::int16_t>(
            get_private_profile_int(WINDOWS_SECTION, key.name, NEVER_PLACED, SETTINGS_FILE));
    }
    // Only the two block lengths the modems send are taken, so reception can
    // never write past rx_block whatever the file holds.
    const unsigned modem = get_private_profile_int("COM", "Modem", 512, SETTINGS_FILE);
    intake.block_length = modem == WIRE_BLOCK_SIZE ? WIRE_BLOCK_SIZE : BLOCK_SIZE;
}

void save_settings() {
    char text[16];
    for (const position_key& key : save_order) {
        std::snprintf(text, sizeof text, "%d", coordinate_of(key));
        write_private_profile_string(WINDOWS_SECTION, key.name, text, SETTINGS_FILE);
    }
}
