// SPDX-License-Identifier: GPL-3.0-or-later
// Topic text as MQTT carries it: UTF-8, and here never a control character
// (one would make the broker refuse every message, or garble a terminal).
#pragma once

#include <string>
#include <string_view>

// "" when the text is valid UTF-8 without control characters; otherwise
// the reason, naming the byte ("a control character (0x07) at byte 3",
// "invalid UTF-8 at byte 5").
std::string topic_text_problem(std::string_view text);
