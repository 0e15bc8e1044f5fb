// SPDX-License-Identifier: GPL-3.0-or-later
// The dashboard page's files, built into the program.
#pragma once

#include <string_view>

struct web_asset {
    std::string_view path;  // "/index.html", "/app.js", "/style.css", "/vendor/uPlot.esm.js", ...
    std::string_view
        content_type;  // "text/html; charset=utf-8", "text/javascript; charset=utf-8", ...
    std::string_view body;
};
// The page's files, built into the program: a fixed set, so no path from a
// request ever reaches the file system. "/" is served as "/index.html".
const web_asset* find_web_asset(std::string_view path);
