// The Options window's template: caption, place, and every control the
// window is made of, with its id, kind, text, rectangle and group start, in
// the order the window lists them.
#include <gtest/gtest.h>

#include <string>

#include "platform/messages.h"
#include "resources/options_ids.h"
#include "resources/templates.h"
#include "support/template_checks.h"

namespace {

enum class shade_form { none, captioned_frame, line };

// A control (id -1: a frame without an id, found by its caption), whether it
// starts a group, and the form of a shade.
struct options_control {
    expected_control control;
    bool group_start;
    shade_form shade = shade_form::none;
};

constexpr control_kind radio = control_kind::auto_radio_button;
constexpr control_kind shade = control_kind::shade;

const options_control expected_controls[] = {
    {{IDOK, control_kind::picture_button, "", 35, 98, 32, 20}, true},
    {{IDCANCEL, control_kind::picture_button, "", 111, 98, 32, 20}, false},
    {{101, radio, "COM1", 9, 14, 30, 10}, true},
    {{102, radio, "COM2", 9, 24, 30, 10}, false},
    {{104, radio, "COM3", 9, 34, 30, 10}, false},
    {{105, radio, "COM4", 9, 44, 30, 10}, false},
    {{112, radio, "Mk I", 53, 14, 32, 10}, true},
    {{113, radio, "Mk II", 53, 24, 32, 10}, false},
    {{106, radio, "1200", 105, 15, 32, 10}, true},
    {{107, radio, "9600", 105, 25, 32, 10}, false},
    {{114, radio, "19200", 105, 35, 32, 10}, false},
    {{115, radio, "38400", 105, 45, 32, 10}, false},
    {{110, control_kind::edit, "", 8, 71, 163, 12}, true},
    {{103, shade, "COM Port", 6, 3, 39, 54}, false, shade_form::captioned_frame},
    {{109, shade, "", 0, 93, 179, 1}, false, shade_form::line},
    {{111, shade, "Zanvik Directory", 5, 59, 169, 27}, false, shade_form::captioned_frame},
    {{108, shade, "Modem Type", 49, 3, 49, 35}, false, shade_form::captioned_frame},
    {{-1, shade, "Speed", 102, 3, 36, 54}, false, shade_form::captioned_frame},
    {{116, radio, "RI", 145, 15, 19, 10}, true},
    {{117, radio, "DSR", 145, 25, 26, 10}, false},
    {{118, radio, "DCD", 145, 35, 26, 10}, false},
    {{119, radio, "CTS", 145, 45, 25, 10}, false},
    {{-1, shade, "Block", 142, 3, 32, 54}, false, shade_form::captioned_frame},
};

bool same_control(const control_template& c, const expected_control& e) {
    return e.id == -1 ? c.kind == e.kind && c.text == e.text : c.id == e.id;
}

TEST(options_template, caption_class_font_and_place) {
    const dialog_template* t = zanvik_dialog(OPTIONS_DIALOG);
    ASSERT_NE(t, nullptr);
    expect_frame(*t, {"Options", "", 0, 85, 69, 179, 147});
}

TEST(options_template, every_control_in_order_with_its_text_place_and_group) {
    const std::vector<control_template>& controls = zanvik_dialog(OPTIONS_DIALOG)->controls;
    std::size_t at = 0;  // the controls come in this order; others may lie between
    for (const options_control& o : expected_controls) {
        const expected_control& e = o.control;
        const std::string name = std::to_string(e.id) + " '" + e.text + "'";
        while (at < controls.size() && !same_control(controls[at], e)) {
            ++at;
        }
        ASSERT_LT(at, controls.size()) << name << " missing or out of order";
        const control_template& c = controls[at];
        expect_control(c, e);
        if (e.kind == radio) {
            EXPECT_EQ((c.style & WS_GROUP) != 0, o.group_start) << name;
        }
        if (o.shade == shade_form::captioned_frame) {
            EXPECT_EQ(c.style & (BSS_FRAME | BSS_CAPTION), BSS_FRAME | BSS_CAPTION) << name;
        } else if (o.shade == shade_form::line) {
            EXPECT_TRUE(c.style & BSS_HLINE) << name;
        }
        ++at;
    }
}

}  // namespace
