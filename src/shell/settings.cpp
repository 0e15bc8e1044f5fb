// The settings file: the 18 window position keys and the modem type, loaded
// at start and saved at exit.
#include "shell/settings.h"

#include <cstdio>
#include <string>

#include "common/block.h"
#include "common/modems.h"
#include "platform/profile.h"

namespace {

constexpr const char* WINDOWS_SECTION = "Windows";

// Each window's pair is stored as "<name> Left" and "<name> Top".
struct position_pair {
    const char* name;
    window_position window_positions::*window;
};

// Section "Windows", in the order its keys are written. Reads do not depend on
// the order, so loading takes the same table.
constexpr position_pair position_pairs[] = {
    {"Msg", &window_positions::msg},       {"Nav", &window_positions::nav},
    {"Com", &window_positions::com},       {"Pwr", &window_positions::pwr},
    {"Temp", &window_positions::temp},     {"Main", &window_positions::main},
    {"Play", &window_positions::play},     {"Logging", &window_positions::logging},
    {"Option", &window_positions::option},
};

struct coordinate_key {
    const char* suffix;
    std::int16_t window_position::*coordinate;
};
constexpr coordinate_key coordinate_keys[] = {{" Left", &window_position::left},
                                              {" Top", &window_position::top}};

std::string key_name(const position_pair& pair, const coordinate_key& key) {
    return std::string(pair.name) + key.suffix;
}

}  // namespace

void load_settings() {
    for (const position_pair& pair : position_pairs) {
        for (const coordinate_key& key : coordinate_keys) {
            // The profile returns the 16 low bits unsigned; positions are signed.
            (positions.*pair.window).*key.coordinate =
                static_cast<std::int16_t>(get_private_profile_int(
                    WINDOWS_SECTION, key_name(pair, key), NEVER_PLACED, SETTINGS_FILE));
        }
    }
    // Only the two block lengths the modems send are taken, so reception can
    // never write past rx_block whatever the file holds.
    const unsigned modem = get_private_profile_int("COM", "Modem", 512, SETTINGS_FILE);
    intake.block_length = modem_of_length(modem).wire_length;
}

void save_settings() {
    char text[16];
    for (const position_pair& pair : position_pairs) {
        for (const coordinate_key& key : coordinate_keys) {
            std::snprintf(text, sizeof text, "%d", (positions.*pair.window).*key.coordinate);
            write_private_profile_string(WINDOWS_SECTION, key_name(pair, key), text, SETTINGS_FILE);
        }
    }
}
