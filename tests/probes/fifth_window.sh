#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Adds a fifth housekeeping window to a scratch copy of the tree, the way
# docs/ARCHITECTURE.md's "Where to add" says (a row in each of its tables and
# its own new files, nothing else edited), builds the record tests there and
# runs them with a test of the new window: opened from the control panel's
# box, it shows its fields, and the decoded record and its JSON carry them.
# Usage: tests/probes/fifth_window.sh   (from anywhere; needs git, cmake, ninja)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zanvik-fifth-window.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cd "$source_dir"
git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$scratch" 2>/dev/null || true
cd "$scratch"

# Inserts a line after the first line that contains a marker; fails loudly
# when the marker is gone (the probe is then out of date with the tables).
insert_after() {
  local file=$1 marker=$2 line=$3
  grep -qF -- "$marker" "$file" || { echo "probe: '$marker' not found in $file" >&2; exit 1; }
  awk -v m="$marker" -v l="$line" 'index($0, m) && !done { print; print l; done = 1; next } { print }' \
    "$file" >"$file.new" && mv "$file.new" "$file"
}

# Its own new files: the ids, the template, the decoder and the procedure.
cat >src/resources/spare_ids.h <<'EOF'
#pragma once
constexpr int SPARE_DIALOG = 40;
constexpr int SPARE_LEVEL = 201;
constexpr int SPARE_STATE = 202;
EOF
cat >src/resources/dialog_40.cpp <<'EOF'
#include "platform/messages.h"
#include "resources/spare_ids.h"
#include "resources/templates.h"
const dialog_template dialog_40 = {
    .number = SPARE_DIALOG, .caption = "Spare", .font_name = "Helv", .font_size = 8,
    .x = 10, .y = 10, .width = 80, .height = 30,
    .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
    .controls = {
        {SPARE_LEVEL, control_kind::static_text, "--", 5, 5, 30, 8, WS_VISIBLE | SS_RIGHT},
        {SPARE_STATE, control_kind::static_text, "", 5, 15, 30, 8, WS_VISIBLE | SS_LEFT},
    },
};
EOF
cat >src/displays/spare_window.h <<'EOF'
#pragma once
#include "platform/types.h"
class frame_decoder;
lresult spare_window_proc(hwnd window, unsigned message, wparam wp, lparam lp);
void decode_spare(frame_decoder& frame);
EOF
cat >src/displays/spare_window.cpp <<'EOF'
#include "displays/spare_window.h"
#include "displays/display_window.h"
#include "displays/frame_fields.h"
#include "displays/housekeeping_windows.h"
#include "records/field_calibrations.h"
#include "resources/spare_ids.h"
lresult spare_window_proc(hwnd window, unsigned message, wparam, lparam) {
    const housekeeping_window& row = housekeeping_window_of(record_window::spare);
    return housekeeping_window_proc(window, message, positions.*row.position, row.panel_box,
                                    windows.*row.handle);
}
void decode_spare(frame_decoder& frame) {
    const std::uint8_t r = frame.byte(110);
    frame.put_float(field_slot(record_window::spare, SPARE_LEVEL), F5_1,
                    calibration::temperature_c(r), {r});
    frame.put_discrete(field_slot(record_window::spare, SPARE_STATE), (r & 1) ? "Odd" : "Even",
                       {r});
}
EOF
cat >tests/records/fifth_window_probe_test.cpp <<'EOF'
#include <gtest/gtest.h>
#include <stdlib.h>
#include <cstring>
#include <filesystem>
#include "common/app_windows.h"
#include "common/block.h"
#include "displays/decode_pass.h"
#include "headless/headless_host.h"
#include "intake/router.h"
#include "platform/platform.h"
#include "records/block_record.h"
#include "resources/spare_ids.h"
#include "shell/app_state.h"
#include "shell/main_window.h"
TEST(fifth_window_probe, opens_from_its_box_and_its_fields_reach_the_window_and_the_record) {
    reset_app_state();
    char settings[] = "/tmp/zanvik-probe.XXXXXX";
    ASSERT_NE(mkdtemp(settings), nullptr);
    set_profile_directory(settings);
    headless_host host;
    attach_memory_device("COM2", std::make_shared<memory_comm_device>());
    ASSERT_TRUE(start_zanvik());
    user::click(windows.control_panel, PANEL_SPARE_BOX);
    ASSERT_NE(windows.spare_window, 0);
    std::memset(intake.rx_block, 0, DATA_BLOCK_SIZE);
    intake.rx_block[0] = 'Q';
    intake.rx_block[384 + 110] = 137;  // (137 - 120) / 1.71 = 9.94
    route_block();
    EXPECT_EQ(get_dlg_item_text(windows.spare_window, SPARE_LEVEL), "  9.9");
    EXPECT_EQ(get_dlg_item_text(windows.spare_window, SPARE_STATE), "Odd");
    std::string json;
    append_json_record(json, record_of(current_record(), 1));
    EXPECT_NE(json.find("\"spare\": {\"201\": \"  9.9\", \"202\": \"Odd\"}"), std::string::npos)
        << json;
    user::click(windows.control_panel, PANEL_SPARE_BOX);
    EXPECT_EQ(windows.spare_window, 0);
    reset_app_state();
    set_profile_directory("");
    std::filesystem::remove_all(settings);
}
EOF

# One row in each table.
insert_after src/resources/templates.h 'extern const dialog_template dialog_30;' \
  'extern const dialog_template dialog_40;'
sed -i 's|&dialog_30,|\&dialog_30, \&dialog_40,|' src/resources/templates.cpp
grep -qF '&dialog_40' src/resources/templates.cpp
insert_after src/resources/panel_ids.h 'constexpr int PANEL_TEMP_BOX' 'constexpr int PANEL_SPARE_BOX = 140;'
insert_after src/resources/dialog_1.cpp '{PANEL_TEMP_BOX,' \
  '{PANEL_SPARE_BOX, control_kind::auto_check_box, "Spare", 40, 149, 29, 10, VISIBLE},'
insert_after src/common/app_windows.h 'hwnd temperature_window = 0;' '    hwnd spare_window = 0;'
insert_after src/common/positions.h 'window_position temp;' '    window_position spare;'
sed -i 's|enum class record_window : unsigned char { status, navigation, power, temperature };|enum class record_window : unsigned char { status, navigation, power, temperature, spare };|' \
  src/records/record_fields.h
grep -qF 'temperature, spare }' src/records/record_fields.h
insert_after src/records/record_fields.h '#include "resources/temperature_ids.h"' '#include "resources/spare_ids.h"'
insert_after src/records/record_fields.h 'namespace record_field_table {' \
  'inline constexpr value_field spare_fields[] = {{SPARE_LEVEL, "Spare/Level", field_kind::number}, {SPARE_STATE, "Spare/State", field_kind::discrete}};'
insert_after src/records/record_fields.h '     record_field_table::temperature_fields},' \
  '    {record_window::spare, "spare", "Spare", SPARE_DIALOG, record_field_table::spare_fields},'
insert_after src/displays/housekeeping_windows.h '#include "displays/display_windows.h"' '#include "displays/spare_window.h"'
insert_after src/displays/housekeeping_windows.h 'decode_temperature},' \
  '    {record_window::spare, SPARE_DIALOG, spare_window_proc, &window_handles::spare_window, PANEL_SPARE_BOX, &window_positions::spare, setting_id::spare_left, setting_id::spare_top, false, decode_spare},'
insert_after src/common/settings_schema.h '    option_top,' '    spare_left,'
insert_after src/common/settings_schema.h '    spare_left,' '    spare_top,'
insert_after src/common/settings_schema.cpp 'position(setting_id::option_top, "Option Top"),' \
  '    position(setting_id::spare_left, "Spare Left"), position(setting_id::spare_top, "Spare Top"),'

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j "${ZANVIK_JOBS:-$(nproc)}" --target test_records
build/bin/test_records
