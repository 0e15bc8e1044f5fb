// SPDX-License-Identifier: GPL-3.0-or-later
// The page's files when the page was not built (no web/ folder, or npm's
// packages missing): one page that says so, and the API works as ever.
#include "serve/web_assets.h"

namespace {

constexpr web_asset missing_page = {
    "/index.html", "text/html; charset=utf-8",
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<title>Zanvik</title></head>\n<body><h1>Zanvik</h1>\n"
    "<p>The dashboard page was not built into this program. Its data is at "
    "<a href=\"/api/latest\">/api/latest</a>.</p></body></html>\n"};

}  // namespace

const web_asset* find_web_asset(std::string_view path) {
    if (path == "/" || path == missing_page.path) {
        return &missing_page;
    }
    return nullptr;
}
