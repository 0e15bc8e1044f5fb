// SPDX-License-Identifier: GPL-3.0-or-later
// --trend --png: the Trend window made on the headless host, not shown, at
// the asked size, and its picture written by the desktop's own paint code.
#include "decode_archive_picture.h"

#include "decode_graph_output.h"
#include "decode_pictures.h"
#include "headless/headless_host.h"
#include "platform/host.h"
#include "platform/whole_file.h"
#include "platform/window_output.h"
#include "resources/templates.h"
#include "trend/trend_window.h"

namespace {

constexpr int DEFAULT_WIDTH = 800;
constexpr int DEFAULT_HEIGHT = 400;

}  // namespace

// Builds the window, writes its picture to the --png file and takes everything down again. Returns
// false with the reason in error when the window cannot be made or the file cannot be written.
bool write_trend_picture(archive_store& store, const trend_request& request,
                         const decode_options& options, std::string& error) {
    headless_host host;
    // The host is a local object, so the global pointer to it must be cleared before this function
    // returns.
    set_host(&host);
    install_zanvik_resources();
    install_picture_writer(host);
    const int width = options.graph_size ? options.graph_size->width : DEFAULT_WIDTH;
    const int height = options.graph_size ? options.graph_size->height : DEFAULT_HEIGHT;
    const hwnd window = make_trend_picture_window(store, request, width, height);
    bool written = false;
    if (window == 0) {
        error = "the Trend window could not be made";
    } else {
        std::string why;
        // The picture is painted into the temporary path that write_whole_file supplies, not
        // straight into the --png file.
        written = write_whole_file(
            options.png_file,
            [window](const std::string& temporary, std::string& reason) {
                return write_window_picture(window, picture_format::png, temporary, reason);
            },
            why);
        if (!written) {
            error = "cannot write " + options.png_file + ": " + why;
        }
        // The window goes while the host it was made on is still set.
        destroy_trend_window();
    }
    set_host(nullptr);
    return written;
}
